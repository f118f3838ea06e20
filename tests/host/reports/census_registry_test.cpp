// The census against the plug-in's own registry: over the example documents in both display
// modes, every label the census says the host shows is one the plug-in built, shown by the object
// the plug-in made for it, at the anchor and of the kind the plug-in keeps; and every label the
// plug-in built is in the census once.

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>

#include "host/document/document.h"
#include "host/reports/label_census.h"
#include "platform/guid.h"
#include "platform/paths.h"
#include "plugin/state/label_registry.h"
#include "plugin/state/singletons.h"
#include "resource-manager/library_folder.h"
#include "tests/support/files.h"
#include "tests/support/test_host.h"

namespace {

namespace fs = std::filesystem;
using korax::host::LabelDisplayMode;
using korax::host::LabelShowing;
using korax::host::RecordKind;

// What the plug-in keeps of one label it built.
struct BuiltLabel {
    RecordKind kind;
    AcGePoint3d position;  // the record's point, in document coordinates
    std::string name;      // the node name where the plug-in keeps it (signboards), else empty
};

// The census knows signboards and fixed labels here, so every plug-in kind other than Signboard is
// compared as Fixed.
RecordKind KindOf(KORAXAppLabel::LabelKind kind) {
    return kind == KORAXAppLabel::LabelKind::Signboard ? RecordKind::Signboard : RecordKind::Fixed;
}

// By host object: the picture objects of the screen mode, the scene models of the 3D mode.
std::map<std::string, BuiltLabel> BuiltByObject(LabelDisplayMode mode) {
    // The registry is the plug-in's own live one, so this must be called while the host runs and
    // after the document is open.
    const KORAXAppLabel::LabelRegistry& registry = KORAXAppLabel::GetLabelRegistry();
    std::map<std::string, BuiltLabel> built;
    if (mode == LabelDisplayMode::Screen) {
        // Ids run from 0 to size() - 1. The key is the object's GUID as text, so two labels
        // sharing one object would leave a single entry, and the count at the end of the test
        // would no longer agree.
        for (size_t id = 0; id < registry.placedLabels.size(); ++id) {
            const KORAXAppLabel::PlacedLabel label = registry.placedLabels.Label(id);
            // Only a signboard's name is passed on. A fixed label gets an empty one, which makes
            // the test leave out its name check.
            const bool signboard = label.kind == KORAXAppLabel::LabelKind::Signboard;
            built[GuidToString(label.objectId).ToUtf8()] = {
                KindOf(label.kind), label.position, signboard ? label.nodeName.ToUtf8() : std::string()};
        }
    } else {
        for (size_t id = 0; id < registry.labelModels.size(); ++id) {
            const KORAXAppLabel::LabelModel model = registry.labelModels.Model(id);
            const bool signboard = model.kind == KORAXAppLabel::LabelKind::Signboard;
            built[GuidToString(model.objectId).ToUtf8()] = {KindOf(model.kind), model.position,
                                                            signboard ? model.name.ToUtf8() : std::string()};
        }
    }
    return built;
}

// The path is relative to the source tree. It is used to load the document and, further down, to
// name the test.
struct Case {
    const char* document;
    LabelDisplayMode mode;
};

class CensusMatchesRegistry : public ::testing::TestWithParam<Case> {};

TEST_P(CensusMatchesRegistry, EveryShownLabelIsTheOneThePlugInBuiltForItsObject) {
    const Case& c = GetParam();
    korax::test::TempFolder folder{"census-registry"};
    // The plug-in works on a copy of the example library in the temporary folder, not on the one
    // in the source tree.
    fs::copy(korax::test::SourceFile("examples/library"), folder.path() / "library",
             fs::copy_options::recursive);
    KORAXResourceManager::SetLibraryFolder(FromNativePath((folder.path() / "library").string()));
    {
        // The inner block ends the host's life before the library folder setting is cleared. The
        // temporary folder is declared outside it and so outlives the host.
        korax::test::TestHost host;
        // The mode is a setting, 0 for screen and 1 for 3D, and is written before Start. The check
        // on census.mode below confirms that it took effect.
        host.WriteSetting(u"Options", u"ShowOtherLabelMode",
                          c.mode == LabelDisplayMode::Screen ? u"0" : u"1");
        ASSERT_TRUE(host.Start());
        host.Host().ResizeView(800, 600);
        host.Host().OpenDocument(korax::host::LoadDocument(korax::test::SourceFile(c.document)), c.document);

        const korax::host::LabelCensus census = korax::host::TakeLabelCensus(host.State());
        ASSERT_EQ(census.mode, c.mode);
        const std::map<std::string, BuiltLabel> built = BuiltByObject(c.mode);
        // Without this, a document from which nothing was built would pass: the loop would compare
        // nothing and 0 would equal 0.
        ASSERT_FALSE(built.empty());
        // The registry holds document coordinates while the census gives anchors in the shifted
        // scene. With an offset of (-1000, 0, 0), a label kept at x = 1010 must be reported at x =
        // 10. The comparison is exact, with no tolerance.
        const AcGeVector3d offset = host.State().modelTree.originOffset;
        size_t shown = 0;
        for (const korax::host::CensusEntry& entry : census.labels) {
            // A label that was not built has no object to look up, and it must not add to the
            // count either.
            if (entry.showing == LabelShowing::NotBuilt) continue;
            ++shown;
            const auto found = built.find(GuidToString(entry.objectId).ToUtf8());
            ASSERT_NE(found, built.end()) << entry.nodeName << ": its object is none the plug-in built";
            EXPECT_EQ(found->second.kind, entry.kind) << entry.nodeName;
            const AcGePoint3d at = found->second.position + offset;
            EXPECT_EQ(at.x, entry.anchor.x) << entry.nodeName;
            EXPECT_EQ(at.y, entry.anchor.y) << entry.nodeName;
            EXPECT_EQ(at.z, entry.anchor.z) << entry.nodeName;
            if (!found->second.name.empty()) {
                EXPECT_EQ(found->second.name, entry.nodeName);
            }
        }
        // The lookups above cannot notice a built label that the census leaves out. The count
        // does, as shown then falls short.
        EXPECT_EQ(shown, built.size()) << "every label the plug-in built is counted once";
        ASSERT_TRUE(host.Unload());
    }
    KORAXResourceManager::SetLibraryFolder(CString());
}

INSTANTIATE_TEST_SUITE_P(ExampleDocuments, CensusMatchesRegistry,
                         ::testing::Values(Case{"examples/labels.kxdoc.json", LabelDisplayMode::ThreeD},
                                           Case{"examples/labels.kxdoc.json", LabelDisplayMode::Screen},
                                           Case{"examples/sample.kxdoc.json", LabelDisplayMode::ThreeD},
                                           Case{"examples/sample.kxdoc.json", LabelDisplayMode::Screen}),
                         [](const auto& info) {
                             // Two calls of stem() take off both endings: labels.kxdoc.json
                             // becomes labels.kxdoc and then labels. The mode is added because
                             // each document runs twice and test names must be unique.
                             std::string name = fs::path(info.param.document).stem().stem().string() + "_" +
                                                korax::host::LabelDisplayModeName(info.param.mode);
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names. The cast is needed because isalnum is undefined for negative
                             // char values.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
