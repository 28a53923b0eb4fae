// A small JSON reader and writer for the device's files: device.json and the event log.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace wince::device {

class JsonValue {
public:
    using Array = std::vector<JsonValue>;
    using Object = std::map<std::string, JsonValue, std::less<>>;

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool value) : value_(value) {}
    JsonValue(int value) : value_(static_cast<double>(value)) {}
    JsonValue(int64_t value) : value_(static_cast<double>(value)) {}
    JsonValue(uint32_t value) : value_(static_cast<double>(value)) {}
    JsonValue(double value) : value_(value) {}
    JsonValue(std::string value) : value_(std::move(value)) {}
    JsonValue(const char* value) : value_(std::string(value)) {}
    JsonValue(Array value) : value_(std::make_shared<Array>(std::move(value))) {}
    JsonValue(Object value) : value_(std::make_shared<Object>(std::move(value))) {}

    bool isNull() const { return value_.index() == 0; }
    bool isBool() const { return value_.index() == 1; }
    bool isNumber() const { return value_.index() == 2; }
    bool isString() const { return value_.index() == 3; }
    bool isArray() const { return value_.index() == 4; }
    bool isObject() const { return value_.index() == 5; }

    bool asBool() const { return isBool() && std::get<1>(value_); }
    double asNumber() const { return isNumber() ? std::get<2>(value_) : 0.0; }
    // The number without its fraction, cut to the range of int64_t (NaN gives 0).
    int64_t asInteger() const;
    // The number when it is a whole number from low to high; nothing for anything else, so that
    // a value out of range is never cut down to one in range.
    std::optional<int64_t> integerIn(int64_t low, int64_t high) const;
    const std::string& asString() const;
    const Array& asArray() const;
    const Object& asObject() const;

    // Member of an object, or null when absent or when this is not an object.
    const JsonValue& operator[](std::string_view name) const;

    std::string serialize() const;
    static std::optional<JsonValue> parse(std::string_view text, std::string* error = nullptr);

private:
    std::variant<std::monostate, bool, double, std::string, std::shared_ptr<Array>,
                 std::shared_ptr<Object>>
        value_;
};

} // namespace wince::device
