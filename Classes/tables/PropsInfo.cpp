/*
 * Loads the tool-time rows at construction and finds a useTime by scanning them in file order.
 */
#include "tables/PropsInfo.h"

#include "tables/NodeCur.h"
#include "tables/XmlManager.h"

#include "engine/Clock.h"

#include <cstdlib>

PropsInfo::PropsInfo() {
    rows_.clear();
    // Word draws use lrand48 and so follow this seed; constructing the object again would restart
    // the sequence.
    srand48(static_cast<long>(engine::Clock::getInstance().wallSeconds()));
    initInfo();
}

void PropsInfo::initInfo() {
    XmlManager* xml = XmlManager::getSingletonPtr();
    if (xml == nullptr) return;
    // Without a second argument loadXml decrypts, unlike the word tables, which pass false.
    xml->loadXml("data/propinfo.xml");
    NodeCur cur(xml->getNode());
    while (cur.getNode() != nullptr) {
        propsInfo row;
        cur.getInt("typeid", row.typeId);
        cur.getInt("lv", row.lv);
        cur.getFloat("useTime", row.useTime);
        cur.getInt("cost", row.cost);
        cur.nextNode();
        rows_.push_back(row);
    }
}

float PropsInfo::getUseTime(unsigned typeId, unsigned level) const {
    for (const propsInfo& row : rows_) {
        if (static_cast<unsigned>(row.typeId) == typeId && static_cast<unsigned>(row.lv) == level) {
            return row.useTime;
        }
    }
    return -1.0f;
}
