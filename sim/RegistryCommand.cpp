// wmsim reg: reads and writes the device's registry through the platform's registry calls.
#include "Commands.h"
#include "DeviceSession.h"
#include "RegistryText.h"

#include "platform/kernel/Unicode.h"

#include <cstdio>
#include <functional>
#include <map>

namespace wmsim {

namespace {

// Value names may be this long; key names are at most 255 characters.
constexpr DWORD valueNameCapacity = 16384;
constexpr DWORD keyNameCapacity = 256;

class OpenKey {
public:
    OpenKey() = default;
    ~OpenKey() {
        if (key_) {
            RegCloseKey(key_);
        }
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    HKEY* out() { return &key_; }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

int failWith(const std::string& what, LONG code) {
    return fail(what + ": " + errorText(DWORD(code)));
}

std::u16string wide(const std::string& text) {
    return wince::fromUtf8(text);
}

LONG openKey(const KeyPath& path, OpenKey& key) {
    return RegOpenKeyExW(path.root, path.subKey.c_str(), 0, KEY_READ, key.out());
}

// Reads value `index` of the key; ERROR_NO_MORE_ITEMS after the last.
LONG readValue(HKEY key, DWORD index, std::u16string& name, RegistryData& data) {
    std::u16string buffer(valueNameCapacity, u'\0');
    DWORD nameLength = valueNameCapacity, size = 0;
    LONG result =
        RegEnumValueW(key, index, buffer.data(), &nameLength, nullptr, &data.type, nullptr, &size);
    if (result != ERROR_SUCCESS) {
        return result;
    }
    name.assign(buffer.data(), nameLength);
    data.bytes.resize(size);
    nameLength = valueNameCapacity;
    return RegEnumValueW(key, index, buffer.data(), &nameLength, nullptr, &data.type,
                         data.bytes.data(), &size);
}

LONG forEachValue(HKEY key,
                  const std::function<void(const std::u16string&, const RegistryData&)>& visit) {
    std::u16string name;
    RegistryData data;
    LONG result;
    for (DWORD index = 0; (result = readValue(key, index, name, data)) == ERROR_SUCCESS; ++index) {
        visit(name, data);
    }
    return result == ERROR_NO_MORE_ITEMS ? ERROR_SUCCESS : result;
}

LONG subkeysOf(HKEY key, std::vector<std::u16string>& names) {
    char16_t buffer[keyNameCapacity];
    LONG result;
    for (DWORD index = 0;; ++index) {
        DWORD length = keyNameCapacity;
        result = RegEnumKeyExW(key, index, buffer, &length, nullptr, nullptr, nullptr, nullptr);
        if (result != ERROR_SUCCESS) {
            break;
        }
        names.emplace_back(buffer, length);
    }
    return result == ERROR_NO_MORE_ITEMS ? ERROR_SUCCESS : result;
}

KeyPath childOf(const KeyPath& parent, const std::u16string& name) {
    KeyPath child = parent;
    child.subKey = parent.subKey.empty() ? name : parent.subKey + u"\\" + name;
    return child;
}

void show(const std::u16string& name, const RegistryData& data) {
    printf("    %s    %s    %s\n", name.empty() ? "(Default)" : wince::toUtf8(name).c_str(),
           typeName(data.type).c_str(), displayData(data).c_str());
}

int queryValue(const KeyPath& path, HKEY key, const std::string& valueName) {
    std::u16string name = wide(valueName);
    RegistryData data;
    DWORD size = 0;
    LONG result = RegQueryValueExW(key, name.c_str(), nullptr, &data.type, nullptr, &size);
    data.bytes.resize(size);
    if (!result) {
        result = RegQueryValueExW(key, name.c_str(), nullptr, &data.type, data.bytes.data(), &size);
    }
    if (result) {
        return failWith(path.fullName() + " value " + valueName, result);
    }
    printf("%s\n", path.fullName().c_str());
    show(name, data);
    return 0;
}

int query(const KeyPath& path, const std::vector<std::string>& arguments) {
    OpenKey key;
    if (LONG result = openKey(path, key)) {
        return failWith(path.fullName(), result);
    }
    if (arguments.size() > 3) {
        return queryValue(path, key.get(), arguments[3]);
    }
    printf("%s\n", path.fullName().c_str());
    std::vector<std::u16string> subkeys;
    LONG result = forEachValue(key.get(), show);
    if (!result) {
        result = subkeysOf(key.get(), subkeys);
    }
    for (const auto& name : subkeys) {
        printf("%s\n", childOf(path, name).fullName().c_str());
    }
    return result ? failWith(path.fullName(), result) : 0;
}

int setValue(const KeyPath& path, const std::vector<std::string>& arguments) {
    std::string error;
    auto data = parseData(arguments[4], arguments[5], &error);
    if (!data) {
        return fail(error);
    }
    OpenKey key;
    LONG result =
        RegCreateKeyExW(path.root, path.subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, key.out(), nullptr);
    if (!result) {
        result = RegSetValueExW(key.get(), wide(arguments[3]).c_str(), 0, data->type,
                                data->bytes.data(), DWORD(data->bytes.size()));
    }
    return result ? failWith(path.fullName(), result) : 0;
}

int deleteKeyOrValue(const KeyPath& path, const std::vector<std::string>& arguments) {
    if (arguments.size() > 3) {
        OpenKey key;
        LONG result = RegOpenKeyExW(path.root, path.subKey.c_str(), 0, KEY_ALL_ACCESS, key.out());
        if (!result) {
            result = RegDeleteValueW(key.get(), wide(arguments[3]).c_str());
        }
        return result ? failWith(path.fullName() + " value " + arguments[3], result) : 0;
    }
    if (path.subKey.empty()) {
        return fail("a root key cannot be deleted");
    }
    LONG result = RegDeleteKeyW(path.root, path.subKey.c_str());
    return result ? failWith(path.fullName(), result) : 0;
}

LONG exportKey(const KeyPath& path, std::string& text) {
    OpenKey key;
    if (LONG result = openKey(path, key)) {
        return result;
    }
    text += "[" + path.fullName() + "]\n";
    LONG result =
        forEachValue(key.get(), [&](const std::u16string& name, const RegistryData& data) {
            text += exportValue(name, data) + "\n";
        });
    text += "\n";
    std::vector<std::u16string> subkeys;
    if (!result) {
        result = subkeysOf(key.get(), subkeys);
    }
    for (size_t i = 0; !result && i < subkeys.size(); ++i) {
        result = exportKey(childOf(path, subkeys[i]), text);
    }
    return result;
}

int exportTree(const std::vector<std::string>& arguments) {
    std::vector<KeyPath> roots;
    std::string error;
    for (const char* root :
         {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS"}) {
        auto path = parseKeyPath(arguments.size() > 2 ? arguments[2] : root, &error);
        if (!path) {
            return fail(error);
        }
        roots.push_back(*path);
        if (arguments.size() > 2) {
            break;
        }
    }
    // The whole text is made first, so that a failure prints nothing half-done.
    std::string text = std::string(regFileHeader) + "\n\n";
    for (const auto& root : roots) {
        if (LONG result = exportKey(root, text)) {
            return failWith(root.fullName(), result);
        }
    }
    fputs(text.c_str(), stdout);
    return 0;
}

struct Action {
    size_t minimumArguments, maximumArguments; // after DIR, the action's name included
    int (*run)(const KeyPath& path, const std::vector<std::string>& arguments);
};

const std::map<std::string, Action> actions{
    {"query", {2, 3, query}},
    {"set", {5, 5, setValue}},
    {"delete", {2, 3, deleteKeyOrValue}},
};

} // namespace

int editRegistry(const CommandLine& line) {
    std::vector<std::string> arguments = line.arguments();
    const std::string& action = arguments[1];
    auto found = actions.find(action);
    size_t given = arguments.size() - 1;
    if (action == "export" ? given > 2
                           : found == actions.end() || given < found->second.minimumArguments ||
                                 given > found->second.maximumArguments) {
        fprintf(stderr, "wmsim reg: wrong arguments for %s\n", action.c_str());
        return exitUsage;
    }
    std::string error;
    auto session = DeviceSession::attach(arguments[0], &error);
    if (!session) {
        return fail(error);
    }
    if (action == "export") {
        return exportTree(arguments);
    }
    auto path = parseKeyPath(arguments[2], &error);
    return path ? found->second.run(*path, arguments) : fail(error);
}

} // namespace wmsim
