/*
 * Parses JSON text into a tree of JsonValue and writes such a tree back out. Parser walks the text
 * once, with position_ as the cursor its methods share: each leaves it after what it consumed, and
 * a failure travels up as an empty result to parseDocument, which adds the offset. Serializing
 * recurses over the kinds of value in a similar way. The text, array and object accessors answer
 * with shared empty values when the kind is wrong, so lookups can be chained without checks.
 */
#include "Json.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace wince::device {

namespace {

// The accessors return references, so their fallbacks must outlive the call; a local empty value
// would leave the caller with a dangling reference.
const std::string emptyString;
const JsonValue::Array emptyArray;
const JsonValue::Object emptyObject;
const JsonValue nullValue;

void appendEscaped(std::string& out, std::string_view text) {
    out += '"';
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char escape[8];
                snprintf(escape, sizeof escape, "\\u%04x", c);
                out += escape;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

// Whole numbers below 1e15 are written without a fraction or exponent, so 480.0 gives 480; the
// bound also keeps the cast within long long. For other finite values, 17 significant digits are
// enough to read the same double back, which makes 0.1 come out as 0.10000000000000001. JSON has
// no infinity or NaN, hence null.
void appendNumber(std::string& out, double value) {
    char text[32];
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
        snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    } else if (std::isfinite(value)) {
        snprintf(text, sizeof text, "%.17g", value);
    } else {
        snprintf(text, sizeof text, "null");
    }
    out += text;
}

// Recursive-descent parser over the whole text; depth is bounded so hostile input cannot
// exhaust the stack.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::optional<JsonValue> parseDocument(std::string* error) {
        auto value = parseValue(0);
        // Only white space may follow the value. "1 2" stops with the cursor on the 2 and reports
        // "trailing characters at offset 2".
        skipSpace();
        if (value && position_ != text_.size()) {
            fail("trailing characters");
            value.reset();
        }
        if (!value && error) {
            *error = error_ + " at offset " + std::to_string(position_);
        }
        return value;
    }

private:
    // The outermost value has depth 0, so 65 nested arrays still parse when the innermost is
    // empty; a value inside that one would be at depth 65 and fails.
    static constexpr int maximumDepth = 64;

    std::optional<JsonValue> parseValue(int depth) {
        skipSpace();
        if (depth > maximumDepth) {
            return fail("nesting too deep");
        }
        if (position_ >= text_.size()) {
            return fail("unexpected end");
        }
        char c = text_[position_];
        if (c == '{') {
            return parseObject(depth);
        }
        if (c == '[') {
            return parseArray(depth);
        }
        if (c == '"') {
            auto text = parseString();
            return text ? std::optional<JsonValue>(JsonValue(std::move(*text))) : std::nullopt;
        }
        // Only the literal's own letters are matched. In "truex" the x is left over and fails in
        // the caller, as trailing characters or as a missing comma or bracket.
        if (consume("true")) {
            return JsonValue(true);
        }
        if (consume("false")) {
            return JsonValue(false);
        }
        if (consume("null")) {
            return JsonValue(nullptr);
        }
        return parseNumber();
    }

    std::optional<JsonValue> parseObject(int depth) {
        // Steps over the brace that parseValue has only looked at.
        ++position_;
        JsonValue::Object object;
        skipSpace();
        if (consume("}")) {
            return JsonValue(std::move(object));
        }
        // A comma must be followed by another name, so {"a":1,} fails with "expected a string".
        // The empty object is handled before the loop for the same reason.
        for (;;) {
            skipSpace();
            auto name = parseString();
            if (!name) {
                return std::nullopt;
            }
            skipSpace();
            if (!consume(":")) {
                return fail("expected ':'");
            }
            auto value = parseValue(depth + 1);
            if (!value) {
                return std::nullopt;
            }
            // The last of several members with the same name wins: {"a":1,"a":2} keeps 2.
            object[*name] = std::move(*value);
            skipSpace();
            if (consume("}")) {
                return JsonValue(std::move(object));
            }
            if (!consume(",")) {
                return fail("expected ',' or '}'");
            }
        }
    }

    std::optional<JsonValue> parseArray(int depth) {
        ++position_;
        JsonValue::Array array;
        skipSpace();
        if (consume("]")) {
            return JsonValue(std::move(array));
        }
        for (;;) {
            // After a comma a value is required, so [1,] fails on the closing bracket with
            // "unexpected character".
            auto value = parseValue(depth + 1);
            if (!value) {
                return std::nullopt;
            }
            array.push_back(std::move(*value));
            skipSpace();
            if (consume("]")) {
                return JsonValue(std::move(array));
            }
            if (!consume(",")) {
                return fail("expected ',' or ']'");
            }
        }
    }

    std::optional<std::string> parseString() {
        if (!consume("\"")) {
            fail("expected a string");
            return std::nullopt;
        }
        std::string out;
        while (position_ < text_.size()) {
            char c = text_[position_++];
            if (c == '"') {
                return out;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash at the very end has nothing to escape and is reported as an unterminated
            // string.
            if (position_ >= text_.size()) {
                break;
            }
            char escape = text_[position_++];
            switch (escape) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'u': {
                // Checked before the loop, which reads four characters without looking at the end
                // of the text.
                if (position_ + 4 > text_.size()) {
                    fail("bad escape");
                    return std::nullopt;
                }
                unsigned code = 0;
                for (int k = 0; k < 4; ++k) {
                    int digit = hexDigit(text_[position_++]);
                    if (digit < 0) {
                        fail("bad escape");
                        return std::nullopt;
                    }
                    code = code * 16 + digit;
                }
                appendCodePoint(out, code);
                break;
            }
            // Covers the quote, backslash and slash, which stand for themselves; another unlisted
            // character is likewise kept without its backslash.
            default:
                out += escape;
            }
        }
        fail("unterminated string");
        return std::nullopt;
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    }

    // Writes the code as UTF-8. Four hex digits reach at most 0xFFFF, which fits three bytes. For
    // 0xE9 the two-byte branch gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
    static void appendCodePoint(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // Collects the run of characters a number may contain, then leaves the grammar to strtod,
    // which must use up the whole run: "1-2" is collected entirely, strtod stops after the 1, and
    // the result is "bad number".
    std::optional<JsonValue> parseNumber() {
        size_t start = position_;
        while (position_ < text_.size() &&
               std::string_view("+-0123456789.eE").find(text_[position_]) !=
                   std::string_view::npos) {
            ++position_;
        }
        if (start == position_) {
            return fail("unexpected character");
        }
        // strtod needs a terminating null, which a string_view does not promise, so the digits are
        // copied.
        std::string number(text_.substr(start, position_ - start));
        char* end = nullptr;
        double value = std::strtod(number.c_str(), &end);
        if (end != number.c_str() + number.size()) {
            return fail("bad number");
        }
        return JsonValue(value);
    }

    void skipSpace() {
        while (position_ < text_.size() &&
               std::string_view(" \t\r\n").find(text_[position_]) != std::string_view::npos) {
            ++position_;
        }
    }

    // Moves the cursor only on a match. Near the end substr is cut short, so a longer token simply
    // does not match; position_ must not pass the end, or substr would throw.
    bool consume(std::string_view token) {
        if (text_.substr(position_, token.size()) == token) {
            position_ += token.size();
            return true;
        }
        return false;
    }

    // Returning nullopt_t lets a parse method record the reason and give up in one statement.
    std::nullopt_t fail(const char* message) {
        if (error_.empty()) {
            error_ = message;
        }
        return std::nullopt;
    }

    // A view, so the caller's text must outlive the parser; the parsed values hold their own
    // copies.
    std::string_view text_;
    size_t position_ = 0;
    std::string error_;
};

void serializeInto(std::string& out, const JsonValue& value) {
    if (value.isNull()) {
        out += "null";
    } else if (value.isBool()) {
        out += value.asBool() ? "true" : "false";
    } else if (value.isNumber()) {
        appendNumber(out, value.asNumber());
    } else if (value.isString()) {
        appendEscaped(out, value.asString());
    } else if (value.isArray()) {
        out += '[';
        bool first = true;
        for (const auto& item : value.asArray()) {
            out += first ? "" : ",";
            first = false;
            serializeInto(out, item);
        }
        out += ']';
    } else {
        out += '{';
        bool first = true;
        // The members are in a sorted map, so they come out by name rather than in the order read:
        // {"b":1,"a":2} is written as {"a":2,"b":1}.
        for (const auto& [name, item] : value.asObject()) {
            out += first ? "" : ",";
            first = false;
            appendEscaped(out, name);
            out += ':';
            serializeInto(out, item);
        }
        out += '}';
    }
}

} // namespace

// The index is the position in the variant, as in isString and its siblings, so reordering the
// alternatives means changing all of them together.
const std::string& JsonValue::asString() const {
    return isString() ? std::get<3>(value_) : emptyString;
}

const JsonValue::Array& JsonValue::asArray() const {
    return isArray() ? *std::get<4>(value_) : emptyArray;
}

const JsonValue::Object& JsonValue::asObject() const {
    return isObject() ? *std::get<5>(value_) : emptyObject;
}

// Looking up a name in the null value gives null again, so a chain such as value["a"]["b"] works
// when "a" is absent. The result refers into this value's object and must not outlive it.
const JsonValue& JsonValue::operator[](std::string_view name) const {
    const auto& object = asObject();
    auto it = object.find(name);
    return it == object.end() ? nullValue : it->second;
}

int64_t JsonValue::asInteger() const {
    constexpr double beyond = 9223372036854775808.0; // 2^63, the first value past int64_t
    double value = asNumber();
    if (std::isnan(value)) {
        return 0;
    }
    // Converting a double outside int64_t is undefined, so both ends are cut first: 1e19 gives the
    // maximum. Exactly -2^63 is representable and goes through the cast, which drops fractions
    // toward zero, so -2.7 gives -2.
    if (value >= beyond) {
        return std::numeric_limits<int64_t>::max();
    }
    return value < -beyond ? std::numeric_limits<int64_t>::min() : static_cast<int64_t>(value);
}

std::optional<int64_t> JsonValue::integerIn(int64_t low, int64_t high) const {
    // asNumber gives 0 for other kinds, so without the isNumber test a text would pass as 0
    // wherever the range includes it. For 1 to 4096, 480 is accepted, while 480.5 and 5000 give
    // nothing.
    double value = asNumber();
    // Compared as doubles, so that NaN and values past any integer type fail here.
    if (!isNumber() || !(value >= double(low) && value <= double(high)) ||
        value != std::floor(value)) {
        return std::nullopt;
    }
    return static_cast<int64_t>(value);
}

std::string JsonValue::serialize() const {
    std::string out;
    serializeInto(out, *this);
    return out;
}

std::optional<JsonValue> JsonValue::parse(std::string_view text, std::string* error) {
    return Parser(text).parseDocument(error);
}

} // namespace wince::device
