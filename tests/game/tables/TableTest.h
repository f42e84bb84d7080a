#pragma once
// The fixture of the table tests: a fresh data folder (DataTest) and the table
// manager made with the build's table key, as the application makes it.

#include "GameTestUtil.h"
#include "tables/XmlManager.h"

#include <memory>

namespace gametest {

class TableTest : public DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        xml = std::make_unique<XmlManager>(tableKey());
    }
    void TearDown() override {
        xml.reset();
        DataTest::TearDown();
    }

    std::unique_ptr<XmlManager> xml;
};

}  // namespace gametest
