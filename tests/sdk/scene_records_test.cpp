/*
 * Checks that the nested scene, label and picture records behave as plain values: copies share no
 * list storage at any depth, and assignment holds up when source and target overlap. MakeTree and
 * MakeLeaf build the same content on each call, so a fresh tree serves as the expected value after
 * a copy or move. The last test pins the default field values.
 */
#include "sdk/scene_records.h"

#include <gtest/gtest.h>

#include <cmath>

#include "plugin/records/scene_model.h"
#include "sdk/label_records.h"
#include "sdk/screen_records.h"

namespace {

// The width sets the first vertex: MakeLabelQuad centres its base, so x starts at -2 for width 4
// and at -3 for width 6.
SceneModelNode MakeLeaf(const char16_t* name, double width) {
    SceneModelNode node;
    node.name = name;
    node.meshes.push_back(MakeLabelQuad(width, 2.0));
    TextItem text;
    text.text = u"标注";
    node.texts.push_back(text);
    node.data.text2 = u"固定名标注";
    node.data.buffers.push_back(HostVector<uint8_t>{1, 2, 3});
    return node;
}

// A node with two children, each with a mesh, plus records, texts and nested data items.
SceneModelNode MakeTree() {
    // Puts something into lists at several levels, so a copy that is shallow at one of them can be
    // noticed. The root itself has no mesh; only the two leaves do.
    SceneModelNode node;
    node.name = u"{0E4BC5AA-0000-4000-8000-000000000001}";
    node.flag = 3;
    node.flags4[2] = 9;
    OpaqueNodeRecord record;
    // Each byte equals its index, and 199 still fits in a byte, so a single changed or shifted
    // byte can be seen.
    for (int i = 0; i < 200; ++i) record.bytes[i] = static_cast<uint8_t>(i);
    node.records.push_back(record);
    node.data.id.Data1 = 0x12345678;
    node.data.text1 = u"one";
    node.data.value = -4;
    node.data.buffers.push_back(HostVector<uint8_t>{0xFF, 0x00});
    SceneDataItem nested;
    nested.text2 = u"nested";
    nested.buffers.push_back(HostVector<uint8_t>{7});
    node.data.children.push_back(nested);
    node.children.push_back(MakeLeaf(u"left", 4.0));
    node.children.push_back(MakeLeaf(u"right", 6.0));
    return node;
}

// Needs a node with at least one mesh, which here means a leaf. The reference points into the node
// and is valid only while the node lives unchanged.
const MeshVertex& FirstVertex(const SceneModelNode& node) {
    return node.meshes[0].vertexChunks[0][0];
}

TEST(SceneRecords, NodeCopyIsAnIndependentTree) {
    const SceneModelNode original = MakeTree();
    SceneModelNode copy(original);
    ASSERT_EQ(copy, original);

    // No list buffer is shared at any depth; strings share their text until one changes.
    EXPECT_NE(copy.records.data(), original.records.data());
    EXPECT_NE(copy.children.data(), original.children.data());
    EXPECT_NE(copy.children[0].meshes[0].vertexChunks[0].data(),
              original.children[0].meshes[0].vertexChunks[0].data());
    EXPECT_NE(copy.data.buffers[0].data(), original.data.buffers[0].data());
    EXPECT_NE(copy.data.children[0].buffers[0].data(), original.data.children[0].buffers[0].data());
    // Kept from before the change, to show that the original still reads the same.
    const CString originalText = original.children[1].texts[0].text;
    copy.children[1].texts[0].text.SetAt(0, u'#');
    EXPECT_EQ(original.children[1].texts[0].text, originalText);
    // This is the check that catches a missing split of shared text: a write into the common
    // buffer would change the original and originalText together, and the line above would still
    // pass.
    EXPECT_NE(copy.children[1].texts[0].text, originalText);

    // Changes one value at each of several depths in the copy, then reads the same places in the
    // original.
    copy.children[0].meshes[0].vertexChunks[0][0].position.x = 99.0;
    copy.children[1].name = u"renamed";
    copy.data.buffers[0][0] = 0;
    copy.records[0].bytes[5] = 0;
    copy.data.children[0].text2 = u"changed";
    EXPECT_EQ(FirstVertex(original.children[0]).position.x, -2.0);
    EXPECT_EQ(original.children[1].name, CString(u"right"));
    EXPECT_EQ(original.data.buffers[0][0], 0xFF);
    EXPECT_EQ(original.records[0].bytes[5], 5);
    EXPECT_EQ(original.data.children[0].text2, CString(u"nested"));
    // Equality must look into nested content and notice these changes.
    EXPECT_FALSE(copy == original);

    SceneModelNode assigned;
    assigned = original;
    EXPECT_EQ(assigned, original);
    EXPECT_NE(assigned.children.data(), original.children.data());
}

TEST(SceneRecords, SelfAssignmentLeavesRecordsUnchanged) {
    SceneModelNode node = MakeTree();
    const SceneModelNode before = node;
    SceneModelNode& alias = node;
    node = alias;
    EXPECT_EQ(node, before);
    // After a self-move the tree must be whole; emptying the source would empty the target as
    // well.
    node = std::move(alias);
    EXPECT_EQ(node, before);

    SceneDataItem item = before.data;
    SceneDataItem& itemAlias = item;
    item = itemAlias;
    EXPECT_EQ(item, before.data);

    TextItem text = before.children[0].texts[0];
    TextItem& textAlias = text;
    text = textAlias;
    EXPECT_EQ(text.text, CString(u"标注"));

    SceneMesh mesh = before.children[0].meshes[0];
    SceneMesh& meshAlias = mesh;
    mesh = meshAlias;
    EXPECT_EQ(mesh, before.children[0].meshes[0]);
}

TEST(SceneRecords, AssigningFromANestedRecordKeepsTheSource) {
    // The source lives inside the target: the target's old children die during the assignment.
    SceneModelNode node = MakeTree();
    // An independent copy, needed because the assignment destroys node.children and the source
    // with it.
    const SceneModelNode expected = node.children[1];
    // The child's content must be secured before the old children are released; otherwise the copy
    // would read freed memory.
    node = node.children[1];
    EXPECT_EQ(node, expected);

    SceneModelNode moved = MakeTree();
    // Same overlap with a move. The result is compared with a newly built leaf, since the source
    // no longer exists.
    moved = std::move(moved.children[0]);
    EXPECT_EQ(moved, MakeLeaf(u"left", 4.0));

    SceneDataItem item = MakeTree().data;
    // Data items nest in themselves too, so their own assignment meets the same overlap.
    const SceneDataItem child = item.children[0];
    item = item.children[0];
    EXPECT_EQ(item, child);
}

TEST(SceneRecords, NodeListGrowsByMovingWithoutLosingTrees) {
    HostVector<SceneModelNode> nodes;
    for (int i = 0; i < 9; ++i) {
        nodes.push_back(MakeTree());
        // The flag marks each tree with its position, so trees lost or swapped during growth are
        // detected.
        nodes.back().flag = static_cast<uint8_t>(i);
    }
    nodes.push_back(nodes[0]);  // a copy of an element while the list may grow
    ASSERT_EQ(nodes.size(), 10u);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(nodes[i].flag, i);
    SceneModelNode expected = MakeTree();
    // MakeTree sets flag to 3, but nodes[0] was renumbered to 0 before it was copied.
    expected.flag = 0;
    EXPECT_EQ(nodes[9], expected);
}

TEST(SceneRecords, PictureRecordsCopyTheirPixels) {
    RgbaImage image;
    image.width = 2;
    image.height = 1;
    // Red sits in the lowest byte: 1 + (2 << 8) + (3 << 16) + (4 << 24) = 0x04030201.
    image.pixels = {PackRgba(1, 2, 3, 4), 0xFFFFFFFFu};
    EXPECT_EQ(image.pixels[0], 0x04030201u) << "bytes red, green, blue, alpha";

    SceneTexture texture;
    texture.image = image;
    LabelTextRecord label;
    label.picture = image;
    PictureItem item;
    item.image = image;
    // Three record types hold the same picture; each must have its own pixel block with equal
    // content.
    for (const RgbaImage* held : {&texture.image, &label.picture, &item.image}) {
        EXPECT_EQ(*held, image);
        EXPECT_NE(held->pixels.data(), image.pixels.data());
    }
    LabelTextRecord labelCopy = label;
    // Clearing a pixel in the copied label must not reach the picture of the label it came from.
    labelCopy.picture.pixels[0] = 0;
    EXPECT_EQ(label.picture.pixels[0], 0x04030201u);
}

TEST(SceneRecords, DefaultsAreTheHostsDocumentedValues) {
    const TextItem text;
    // Exact comparison is right for these defaults, since they are set values and not results of
    // arithmetic.
    EXPECT_EQ(text.axis1, AcGeVector3d(1, 0, 0));
    EXPECT_EQ(text.axis2, AcGeVector3d(0, 0, 1));
    EXPECT_EQ(text.height, 12.0);
    EXPECT_EQ(text.value0, 1.0);
    EXPECT_EQ(text.mode, 4u);
    EXPECT_EQ(text.color, 0u);

    const SceneMaterial material;
    EXPECT_EQ(material.kind, 1);
    EXPECT_EQ(material.factor1, 0.0f);
    EXPECT_EQ(material.factor2, 1.0f);
    // The f suffix matters: 0.1f and the double 0.1 are different numbers, so a double literal
    // would fail here.
    EXPECT_EQ(material.factor3, 0.1f);
    // The three colours share the same defaults; their first and last components are checked. The
    // fourth differs, starting at 0 with the same last component of 1.
    for (const float* color : {material.color1, material.color2, material.color3}) {
        EXPECT_EQ(color[0], 0.6f);
        EXPECT_EQ(color[3], 1.0f);
    }
    EXPECT_EQ(material.color4[0], 0.0f);
    EXPECT_EQ(material.color4[3], 1.0f);

    const SceneMesh mesh;
    EXPECT_EQ(mesh.vertexChunkCapacity, 131072u);
    EXPECT_EQ(mesh.triangleChunkCapacity, 262144u);

    const ViewCamera camera;
    EXPECT_EQ(camera.target, AcGePoint3d(100, 0, 0));
    // acos(-1) is pi, so the expected angle is pi / 2, about 1.5708 radians or 90 degrees.
    EXPECT_DOUBLE_EQ(camera.angle, std::acos(-1.0) / 2.0);
    EXPECT_EQ(camera.up, AcGeVector3d(0, 0, 1));

    const PictureItem item;
    EXPECT_EQ(item.height, 0.1);
    EXPECT_EQ(item.width, 0.1);
    EXPECT_EQ(item.mode, 4u);
    EXPECT_EQ(item.firstVector, AcGeVector3d(1, 0, 0));
    EXPECT_EQ(item.secondVector, AcGeVector3d(0, 0, 1));
}

}  // namespace
