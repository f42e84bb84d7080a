#pragma once
// The tool-time table (data/propinfo.xml, encrypted): for a prop type and a
// tool level, how many seconds the tool stays active. Its constructor seeds the
// game's one random sequence (srand48 with the engine clock's wall second) and reads the
// table, so XmlManager must exist first.

#include "helpers/Singleton.h"

#include <vector>

// Type id of the pass card, the one prop with behaviour in the round.
constexpr unsigned kPassCardId = 1007;

struct propsInfo {
    int typeId = 0;  // the column "typeid" (a C++ keyword)
    int lv = 0;
    float useTime = 0.f;
    int cost = 0;
};

class PropsInfo : public Singleton<PropsInfo> {
  public:
    PropsInfo();

    void initInfo();
    // The useTime of the first row with that type id and level; -1.0 when none.
    float getUseTime(unsigned typeId, unsigned level) const;
    const std::vector<propsInfo>& rows() const { return rows_; }

  private:
    std::vector<propsInfo> rows_;
};
