// wmsim reg: reads and writes the device's registry through the platform's registry calls.
#include "Commands.h"
#include "DeviceSession.h"
#include "RegFileImport.h"
#include "RegistryText.h"

#include "platform/base/HostFile.h"

#include "platform/base/Unicode.h"

#include <cstdio>
#include <functional>
#include <map>

namespace wmsim {

namespace {

// Value names may be this long; key names are at most 255 characters.
constexpr DWORD valueNameCapacity = 16384;
// 255 characters and the terminating NUL.
constexpr DWORD keyNameCapacity = 256;

// Owns one key handle and closes it on every way out of a function. `out` serves one opening call
// per object: a second handle written there would replace the first without closing it.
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

// The platform says "cannot find the file" for a key or value that is not there.
std::string problemWith(const KeyPath& path, const std::string* value, LONG code) {
    // A null `value` means that the key itself is the subject; an empty string means the key's
    // default value.
    if (code == ERROR_FILE_NOT_FOUND) {
        return value ? path.fullName() + " has no value " + (value->empty() ? "(Default)" : *value)
                     : "there is no key " + path.fullName();
    }
    return path.fullName() + (value ? " value " + *value : "") + ": " + errorText(DWORD(code));
}

int failWith(const KeyPath& path, LONG code) {
    return fail(problemWith(path, nullptr, code));
}

int failWith(const KeyPath& path, const std::string& value, LONG code) {
    return fail(problemWith(path, &value, code));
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
    // The first call passes no data buffer and learns only the name, type and size; the second
    // fetches the bytes into a buffer of that size.
    LONG result =
        RegEnumValueW(key, index, buffer.data(), &nameLength, nullptr, &data.type, nullptr, &size);
    if (result != ERROR_SUCCESS) {
        return result;
    }
    name.assign(buffer.data(), nameLength);
    data.bytes.resize(size);
    // The first call left the name's length here, which as a capacity would have no room for the
    // NUL.
    nameLength = valueNameCapacity;
    return RegEnumValueW(key, index, buffer.data(), &nameLength, nullptr, &data.type,
                         data.bytes.data(), &size);
}

// Visits the values by index until ERROR_NO_MORE_ITEMS, the normal end, which becomes success.
// `name` and `data` are reused for each value, so `visit` must copy what it wants to keep.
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
        // Set again on each pass, since the call replaces the capacity with the length of the name
        // it found.
        DWORD length = keyNameCapacity;
        result = RegEnumKeyExW(key, index, buffer, &length, nullptr, nullptr, nullptr, nullptr);
        if (result != ERROR_SUCCESS) {
            break;
        }
        names.emplace_back(buffer, length);
    }
    return result == ERROR_NO_MORE_ITEMS ? ERROR_SUCCESS : result;
}

// Directly under a root key subKey is empty, so the child is `name` alone, with no '\' in front.
// Below "Software", "Apps" becomes "Software\Apps".
KeyPath childOf(const KeyPath& parent, const std::u16string& name) {
    KeyPath child = parent;
    child.subKey = parent.subKey.empty() ? name : parent.subKey + u"\\" + name;
    return child;
}

void show(const std::u16string& name, const RegistryData& data) {
    printf("    %s    %s    %s\n", name.empty() ? "(Default)" : wince::toUtf8(name).c_str(),
           typeName(data.type).c_str(), displayData(data).c_str());
}

// Asks for the size first, then for the bytes. An empty `valueName` reads the key's default value.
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
        return failWith(path, valueName, result);
    }
    printf("%s\n", path.fullName().c_str());
    show(name, data);
    return 0;
}

// The arguments are DIR, the action, KEY and then VALUE, so more than 3 means that one value is
// wanted. Otherwise values are printed as they are read, then the direct subkeys, so an error may
// follow a partial listing.
int query(const KeyPath& path, const std::vector<std::string>& arguments) {
    OpenKey key;
    if (LONG result = openKey(path, key)) {
        return failWith(path, result);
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
    return result ? failWith(path, result) : 0;
}

int setValue(const KeyPath& path, const std::vector<std::string>& arguments) {
    std::string error;
    // Parsed before the key is opened, because that call creates a missing key and bad data should
    // leave the registry as it was.
    auto data = parseData(arguments[4], arguments[5], &error);
    if (!data) {
        return usageError("reg", error);
    }
    OpenKey key;
    LONG result =
        RegCreateKeyExW(path.root, path.subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, key.out(), nullptr);
    if (!result) {
        result = RegSetValueExW(key.get(), wide(arguments[3]).c_str(), 0, data->type,
                                data->bytes.data(), DWORD(data->bytes.size()));
    }
    return result ? failWith(path, result) : 0;
}

// With VALUE only that value goes and the key stays. Unlike in an import, deleting something that
// is not there is an error here.
int deleteKeyOrValue(const KeyPath& path, const std::vector<std::string>& arguments) {
    if (arguments.size() > 3) {
        OpenKey key;
        LONG result = RegOpenKeyExW(path.root, path.subKey.c_str(), 0, KEY_ALL_ACCESS, key.out());
        if (!result) {
            result = RegDeleteValueW(key.get(), wide(arguments[3]).c_str());
        }
        return result ? failWith(path, arguments[3], result) : 0;
    }
    if (path.subKey.empty()) {
        return usageError("reg", "a root key cannot be deleted");
    }
    LONG result = RegDeleteKeyW(path.root, path.subKey.c_str());
    return result ? failWith(path, result) : 0;
}

// Appends the key, its values and a blank line, then each subkey in the same way, so a parent
// comes before its children. On failure `text` keeps what was added so far, and the caller must
// drop it.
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
        // With KEY given, the first pass parses it in place of a root's name and the loop ends
        // there; without it all four roots go into one text.
        auto path = parseKeyPath(arguments.size() > 2 ? arguments[2] : root, &error);
        if (!path) {
            return usageError("reg", error);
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
            return failWith(root, result);
        }
    }
    fputs(text.c_str(), stdout);
    return 0;
}

int importFile(const std::vector<std::string>& arguments) {
    const std::string& file = arguments[2];
    auto text = wince::readHostFile(file);
    if (!text) {
        return fail("cannot read " + file);
    }
    std::string error;
    auto changes = parseRegFile(*text, &error);
    if (!changes) {
        fail(file + " " + error);
        return fail("nothing was imported");
    }
    ImportCounts counts;
    const RegFileChange* failed = nullptr;
    if (LONG result = importChanges(*changes, counts, failed)) {
        // No failed change means that the transaction could not be begun or committed, so there is
        // no line to name. Otherwise `failed` points into `changes`, which must still be alive.
        if (!failed) {
            return fail("cannot change the registry: " + errorText(DWORD(result)));
        }
        std::string value = wince::toUtf8(failed->name);
        fail(file + " line " + std::to_string(failed->line) + ": " +
             problemWith(failed->key, failed->onValue() ? &value : nullptr, result));
        return fail("nothing was imported");
    }
    printf("imported %s: %zu keys and %zu values\n", file.c_str(), counts.keys, counts.values);
    return 0;
}

// The limits decide which arguments `run` may index without a test: `set` needs 5, so DATA at
// index 5 exists, while `query` needs only 2 and must check the size before it reads VALUE at
// index 3.
struct Action {
    const char* name;
    const char* usage;
    size_t minimumArguments, maximumArguments; // after DIR, the action's name included
    int (*run)(const std::vector<std::string>& arguments);
};

// The actions that name a key first.
template <int (*run)(const KeyPath&, const std::vector<std::string>&)>
int onKey(const std::vector<std::string>& arguments) {
    // Gives an action that wants a parsed key the plain signature of Action::run; a KEY that
    // cannot be parsed ends here as a usage error. arguments[2] exists because the actions wrapped
    // this way need at least 2 arguments.
    std::string error;
    auto path = parseKeyPath(arguments[2], &error);
    return path ? run(*path, arguments) : usageError("reg", error);
}

const Action actions[] = {
    {"query", "query KEY [VALUE]", 2, 3, onKey<query>},
    {"set", "set KEY VALUE TYPE DATA", 5, 5, onKey<setValue>},
    {"delete", "delete KEY [VALUE]", 2, 3, onKey<deleteKeyOrValue>},
    {"export", "export [KEY]", 1, 2, exportTree},
    {"import", "import FILE", 2, 2, importFile},
};

const Action* findAction(const std::string& name) {
    for (const auto& action : actions) {
        if (name == action.name) {
            return &action;
        }
    }
    return nullptr;
}

} // namespace

// Expects `line` to hold at least DIR and an action name. The action and the number of its
// arguments are checked before the device is attached, so a mistake in either never reaches the
// device.
int editRegistry(const CommandLine& line) {
    std::vector<std::string> arguments = line.arguments();
    const Action* action = findAction(arguments[1]);
    // DIR is not counted: `reg DIR query KEY` gives 2.
    size_t given = arguments.size() - 1;
    if (!action) {
        return usageError("reg", "unknown action " + arguments[1] +
                                     " (query, set, delete, export or import)");
    }
    if (given < action->minimumArguments || given > action->maximumArguments) {
        return usageError("reg",
                          "wrong arguments for " + arguments[1] + ": reg DIR " + action->usage);
    }
    std::string error;
    // The registry calls name no device, so the session must be attached before the action runs
    // and last until it returns.
    auto session = DeviceSession::attach(arguments[0], &error);
    return session ? action->run(arguments) : fail(error);
}

} // namespace wmsim
