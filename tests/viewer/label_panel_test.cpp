// Which labels the panel's find field lists.

#include "host/viewer/label_panel.h"

#include <gtest/gtest.h>

namespace {

using korax::host::viewer::NameMatches;

TEST(LabelPanelFind, ListsTheNamesHoldingTheText) {
    struct Case {
        const char* name;
        const char* text;
        bool listed;
    };
    const Case cases[] = {
        {"Lake", "", true},                     // an empty field lists every label
        {"Lake", "lake", true},                 // Latin letters without case
        {"钟楼 Clock Tower", "clock t", true},  // anywhere in the name, spaces included
        {"钟楼 Clock Tower", "钟楼", true},     // other scripts byte for byte
        {"三维块标注组.东区.名称", "东区", true},
        {"湖心亭", "湖心岛", false},
        {"Lake", "lakes", false},  // longer than the name
        {"Lab", "lake", false},
    };
    for (const Case& c : cases) EXPECT_EQ(NameMatches(c.name, c.text), c.listed) << c.name << " / " << c.text;
}

}  // namespace
