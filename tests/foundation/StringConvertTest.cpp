/*
 * Pins the text format that StringConvertManager writes and how it reads that text back. Lists are
 * joined with '|', vector components with a space, the fields of a record with '_' and records
 * with '*' unless the first one says otherwise. Loose values are read leniently: a bad piece turns
 * into a default and its neighbours are kept. Records are stricter, and a bad integer field or a
 * missing field throws StringParseError.
 */
#include <gtest/gtest.h>

#include "foundation/ArrowStorage.h"
#include "foundation/StringConvertManager.h"
#include "foundation/StringParseError.h"
#include "foundation/TestIStringable.h"
#include "support/TestWorld.h"

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

class StringConvert : public ::testing::Test {
protected:
    // Must stay declared above convert: members are initialised in order, and the converter's game
    // object is created inside this world. The object owns the component, so convert is a plain
    // reference.
    testing_support::TestWorld world;
    StringConvertManager& convert =
        *engine::GameObject::Create("Managers")->AddComponent<StringConvertManager>();
};

}  // namespace

TEST_F(StringConvert, EncodesAtomsAndLists) {
    struct Case {
        std::string produced, expected;
    };
    TestIStringable record;
    record.IntValue = 7;
    record.FloatValue = 1.5f;
    record.IntList = {1, 2, 3};
    // Separators inside strings are not escaped: {"a", "", "b|c"} becomes "a||b|c", which would
    // read back as four strings. The last case nests two levels, '_' between the record's fields
    // and '|' inside its list.
    const Case cases[] = {
        {convert.IntListToString({0, 3, 5}), "0|3|5"},
        {convert.IntListToString({}), ""},
        {convert.IntListToString({0, 3}), "0|3"},
        {convert.IntListToString({-4, 2147483647}), "-4|2147483647"},
        {convert.BoolToString(true), "1"},
        {convert.BoolToString(false), "0"},
        {convert.BoolListToString({true, false, true}), "1|0|1"},
        {convert.FloatListToString({1.5f, -0.25f, 3}), "1.5|-0.25|3"},
        {convert.Vector2ToString({1.5f, -2}), "1.5 -2"},
        {convert.Vector3ToString({1, 2, 3}), "1 2 3"},
        {convert.QuaternionToString(engine::Math::QuaternionXYZW(0.1f, 0.2f, 0.3f, 0.9f)), "0.1 0.2 0.3 0.9"},
        {convert.Vector3ListToString({{1, 2, 3}, {4, 5, 6}}), "1 2 3|4 5 6"},
        {convert.StringListToString({"a", "", "b|c"}), "a||b|c"},
        {convert.IStringableListToString(
             std::vector<ArrowStorage>{{ArrowType::Base, 0}, {ArrowType::Stan, 5}}),
         "0_0*3_5"},
        {convert.IStringableListToString(std::vector<ArrowStorage>{}), ""},
        {convert.IStringableListToString(
             std::vector<ArrowStorage>{{ArrowType::Base, 0}, {ArrowType::IceStan, 10}, {ArrowType::Stan, 1}}),
         "0_0*7_10*3_1"},
        {convert.IStringableToString(ArrowStorage(ArrowType::Stan, 5)), "3_5"},
        {record.ConvertToString(), "7_1.5_1|2|3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.produced, c.expected);
}

TEST_F(StringConvert, RecordListUsesOnlyTheFirstRecordsSeparator) {
    ArrowStorage first(ArrowType::Base, 0), second(ArrowType::Stan, 1), third(ArrowType::Blood, 2);
    first.SeparatorForArrays = u'#';
    second.SeparatorForArrays = u'|';
    // The '#' of the first record stands in both gaps. The '|' set on the second is ignored, or
    // the text would end in "3_1|4_2".
    EXPECT_EQ(convert.IStringableListToString({&first, &second, &third}), "0_0#3_1#4_2");
}

TEST_F(StringConvert, DecodesIntegerListsItemByItemWithZeroForBadPieces) {
    struct Case {
        std::string text;
        std::vector<std::int32_t> expected;
    };
    // Empty text splits into one empty piece and so gives {0}. Spaces around a number and a
    // leading plus are accepted. 2147483648 is one past the 32-bit maximum and becomes 0, while
    // -2147483648 still fits.
    const Case cases[] = {
        {"", {0}},
        {"0||3", {0, 0, 3}},
        {"2|x", {2, 0}},
        {"0|3|5", {0, 3, 5}},
        {" 7 |+2|-3", {7, 2, -3}},
        {"1.5|2147483648|-2147483648", {0, 0, -2147483647 - 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(convert.StringToIntList(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(convert.StringToIntList(convert.IntListToString({})), std::vector<std::int32_t>{0})
        << "an empty list comes back as one 0";
}

TEST_F(StringConvert, DecodesFloatsLikeTheFixedCultureWithCommaAsPoint) {
    struct Case {
        std::string text;
        float expected;
    };
    // A comma counts as a decimal point, so "1,000.5" holds two points and gives 0, just like
    // "1.2.3". Exponents and parentheses also give 0, but a currency sign, a trailing minus and
    // outer spaces are accepted.
    const Case cases[] = {
        {"1,5", 1.5f}, {"1.5", 1.5f}, {"1E-05", 0},   {"abc", 0},   {"", 0},    {" -2.25 ", -2.25f},
        {"3-", -3},    {"$4", 4},     {"1,000.5", 0}, {"1.2.3", 0}, {"(1)", 0}, {"+.5", 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(convert.StringToFloat(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(convert.StringToFloatList("1,5|x|2"), (std::vector<float>{1.5f, 0, 2}));
}

TEST_F(StringConvert, DecodesVectorsAndQuaternionsFromSpaceSeparatedPieces) {
    EXPECT_EQ(convert.StringToVector2("1 2 3"), Vector2(1, 2));
    // With too few pieces the whole vector falls back to zero; the 1 that was read is not kept.
    EXPECT_EQ(convert.StringToVector2("1"), Vector2(0, 0));
    // The double space makes an empty middle piece: "1", "", "2" gives x = 1 and y = 0, and the 2
    // is ignored as a third piece.
    EXPECT_EQ(convert.StringToVector2("1  2"), Vector2(1, 0));
    EXPECT_EQ(convert.StringToVector3("1 2,5 -3"), Vector3(1, 2.5f, -3));
    EXPECT_EQ(convert.StringToVector3("1 2"), Vector3(0));
    Quaternion q = convert.StringToQuaternion("0.1 0.2 0.3 0.9");
    EXPECT_FLOAT_EQ(q.x, 0.1f);
    EXPECT_FLOAT_EQ(q.w, 0.9f);
    // Too few pieces give the identity and not zeros, since an all-zero quaternion is no rotation.
    Quaternion identity = convert.StringToQuaternion("1 2 3");
    EXPECT_EQ(identity, engine::Math::Identity());
    EXPECT_EQ(convert.StringToVector2List("1 2|3 4|5"), (std::vector<Vector2>{{1, 2}, {3, 4}, {0, 0}}));
}

TEST_F(StringConvert, DecodesBoolsAndStringsExactly) {
    EXPECT_TRUE(convert.StringToBool("1"));
    // Only the exact text "1" is true; there is no trimming and no word form.
    EXPECT_FALSE(convert.StringToBool("true"));
    EXPECT_FALSE(convert.StringToBool(" 1"));
    EXPECT_EQ(convert.StringToBoolList("1|0||true"), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(convert.StringToStringList("a||b"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(convert.StringToStringList(""), std::vector<std::string>{""});
}

TEST_F(StringConvert, ArrowStockRoundTripsAndReadsOnlyTheFirstTwoFields) {
    auto records = convert.StringToIStringableList<ArrowStorage>("0_0*3_5");
    EXPECT_EQ(records, (std::vector<ArrowStorage>{{ArrowType::Base, 0}, {ArrowType::Stan, 5}}));
    EXPECT_EQ(convert.StringToIStringable<ArrowStorage>("1_2_3"), ArrowStorage(ArrowType::BigExplosion, 2));
    EXPECT_EQ(convert.StringToIStringable<ArrowStorage>(" 4 _ -1 "), ArrowStorage(ArrowType::Blood, -1));
}

TEST_F(StringConvert, OneBadArrowRecordFailsTheWholeList) {
    // "" and the tail of "0_0*" are empty records, and "3" lacks its amount. "0_0|3_5" has no '*',
    // so it is one record whose second field is "0|3", which is not an integer.
    for (const char* text : {"", "3", "0_0*3_x", "0_0*", "a_1", "1_2147483648", "0_0|3_5"})
        EXPECT_THROW(convert.StringToIStringableList<ArrowStorage>(text), StringParseError)
            << '"' << text << '"';
}

TEST_F(StringConvert, TestRecordReadsItsIntStrictlyAndTheRestLeniently) {
    auto record = convert.StringToIStringable<TestIStringable>("7_1,5_1|x|3");
    EXPECT_EQ(record.IntValue, 7);
    EXPECT_EQ(record.FloatValue, 1.5f);
    EXPECT_EQ(record.IntList, (std::vector<std::int32_t>{1, 0, 3}));
    EXPECT_THROW(convert.StringToIStringable<TestIStringable>("x_1_2"), StringParseError);
    EXPECT_THROW(convert.StringToIStringable<TestIStringable>("7_1.5"), StringParseError);
    // The second record splits into "3", "abc" and an empty piece. All three fields are present,
    // so it does not throw: the float becomes 0 and the list {0}.
    auto list = convert.StringToIStringableList<TestIStringable>("1_0.5_2*3_abc_");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].FloatValue, 0);
    EXPECT_EQ(list[1].IntList, std::vector<std::int32_t>{0});
}

TEST_F(StringConvert, EveryFiniteFloatItWritesReadsBackExactly) {
    const std::vector<float> values{0.00001f, -1.17549435e-38f, 123456789.0f, 3.40282347e38f, 0.1f, -0.0f,
                                    1.5f};
    // Floats are written as plain digits without an exponent, because the reader turns text such
    // as "1E-05" into 0. The long number is the exact value of the float nearest to 1e20.
    EXPECT_EQ(convert.FloatListToString({0.00001f, 1e20f}), "0.00001|100000002004087734272");
    EXPECT_EQ(convert.StringToFloatList(convert.FloatListToString(values)), values);
    // Very small and very large components together show that vectors keep the same exactness as
    // lists.
    Vector3 tiny(1e-7f, -2e-6f, 4e15f);
    EXPECT_EQ(convert.StringToVector3(convert.Vector3ToString(tiny)), tiny);
}
