/*
 * Takes JsonValue both ways: a nested object is serialized and parsed back, while malformed or too
 * deeply nested text gives no value and a non-empty error.
 */
#include "platform/device/Json.h"

#include <gtest/gtest.h>

using wince::device::JsonValue;

TEST(Json, RoundTripsObjectsWithEscapes) {
    JsonValue::Object object{
        {"text", "a \"quote\"\n\x01"}, {"n", -12}, {"list", JsonValue::Array{1, true, nullptr}}};
    std::string text = JsonValue(object).serialize();
    // Members come out sorted by key, not in the order given, which makes an exact comparison
    // possible.
    EXPECT_EQ(text, R"({"list":[1,true,null],"n":-12,"text":"a \"quote\"\n\u0001"})");
    auto parsed = JsonValue::parse(text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ((*parsed)["text"].asString(), "a \"quote\"\n\x01");
    EXPECT_EQ((*parsed)["n"].asInteger(), -12);
    // Looking up an absent key gives a null value, not a failure.
    EXPECT_EQ((*parsed)["missing"].isNull(), true);
}

TEST(Json, RejectsMalformedText) {
    for (const char* text :
         {"", "{", "{\"a\":}", "[1,]", "\"\\uZZZZ\"", "{} x", "nul",
          "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
          "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["}) {
        std::string error;
        EXPECT_FALSE(JsonValue::parse(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}
