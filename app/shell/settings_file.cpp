/*
 * Holds the settings as an ordered list of keys, each an ordered list of typed values, and
 * converts them to and from a line-based text file. Parsing reads "[path]" headers and
 * tab-separated value lines, skips whatever is malformed and merges each value through set.
 * Serialising escapes every path, name and string so no field can break its line or its tab
 * layout. SettingsFile loads under a size cap and saves by writing a temporary file, syncing it
 * and renaming it over the old one.
 */
#include "settings_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shell {
namespace {

// A settings file is a few kilobytes; anything far larger is not ours and is not read.
constexpr off_t kMaxFileSize = 16 * 1024 * 1024;

// Compares byte by byte with only A to Z folded to lower case, so "HomePath" matches "HOMEPATH",
// but bytes from 0x80 up must be equal.
bool sameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        const auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
        if (lower(x) != lower(y))
            return false;
    }
    return true;
}

const char* typeWord(SettingType type)
{
    switch (type) {
    case SettingType::String: return "string";
    case SettingType::Dword: return "dword";
    case SettingType::Binary: return "binary";
    }
    return "string";
}

// The type word must match exactly in lower case; "String" is rejected and its line is skipped.
bool parseType(const std::string& word, SettingType& type)
{
    for (SettingType t : {SettingType::String, SettingType::Dword, SettingType::Binary}) {
        if (word == typeWord(t)) {
            type = t;
            return true;
        }
    }
    return false;
}

constexpr char kHex[] = "0123456789abcdef";

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Backslash, tab, line breaks and other control bytes are escaped, so every field stays on
// its line and between its tabs.
std::string escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (u < 0x20 || u == 0x7f || c == ']') {
            // The remaining control bytes, DEL and ']' become \x and two lower-case hex digits:
            // byte 1 gives \x01.
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else out += c;
    }
    return out;
}

bool unescape(const std::string& text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i >= text.size())
            return false;
        switch (text[i]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 'x': {
            // Two characters must follow the x: for "\x4" at the end of the text, i + 2 reaches
            // the size and the field is rejected.
            if (i + 2 >= text.size())
                return false;
            const int hi = hexDigit(text[i + 1]);
            const int lo = hexDigit(text[i + 2]);
            if (hi < 0 || lo < 0)
                return false;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
            break;
        }
        default: return false;
        }
    }
    return true;
}

std::string hexBytes(const std::vector<uint8_t>& bytes)
{
    std::string out;
    for (uint8_t b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

bool parseHexBytes(const std::string& text, std::vector<uint8_t>& bytes)
{
    // Each byte needs two digits, so an odd length is malformed; empty text gives an empty byte
    // list.
    if (text.size() % 2 != 0)
        return false;
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = hexDigit(text[i]);
        const int lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return true;
}

bool parseDword(const std::string& text, uint32_t& value)
{
    // At most 10 digits, which is enough for 4294967295. The 64-bit sum of ten digits cannot
    // overflow, and anything above 32 bits is rejected; no sign or spaces are accepted.
    if (text.empty() || text.size() > 10)
        return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > 0xFFFFFFFFu)
        return false;
    value = static_cast<uint32_t>(v);
    return true;
}

// "type<TAB>name<TAB>value"; false when any part is malformed.
bool parseValueLine(const std::string& line, SettingValue& value)
{
    const auto tab1 = line.find('\t');
    if (tab1 == std::string::npos)
        return false;
    const auto tab2 = line.find('\t', tab1 + 1);
    if (tab2 == std::string::npos)
        return false;
    const std::string data = line.substr(tab2 + 1);
    if (!parseType(line.substr(0, tab1), value.type))
        return false;
    if (!unescape(line.substr(tab1 + 1, tab2 - tab1 - 1), value.name) || value.name.empty())
        return false;
    switch (value.type) {
    case SettingType::String: return unescape(data, value.text);
    case SettingType::Dword: return parseDword(data, value.dword);
    case SettingType::Binary: return parseHexBytes(data, value.bytes);
    }
    return false;
}

// ::write may write only part of the buffer or be interrupted, so it loops until every byte is out
// and retries on EINTR.
bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// "/a/b" gives "/a", "/a" gives "/", and a name with no slash gives ".".
std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates missing parents first; an existing path that is not a folder fails. Recursion ends at
// "/" or ".", which are their own parents. EEXIST is accepted in case the folder appeared between
// stat and mkdir.
bool makeFolders(const std::string& folder)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const std::string parent = folderOf(folder);
    if (parent != folder && !makeFolders(parent))
        return false;
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

std::function<void()>& beforeRenameHook()
{
    static std::function<void()> hook;
    return hook;
}

// Falls back to the password entry when HOME is unset or empty, and to /tmp when neither gives a
// folder.
std::string homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/tmp";
}

} // namespace

const SettingValue* SettingsData::find(const std::string& keyPath, const std::string& name) const
{
    // Returns the first match. The pointer points into keys_, so a later set, which may grow those
    // vectors, can invalidate it.
    for (const SettingKey& key : keys_) {
        if (!sameName(key.path, keyPath))
            continue;
        for (const SettingValue& value : key.values)
            if (sameName(value.name, name))
                return &value;
    }
    return nullptr;
}

void SettingsData::set(const std::string& keyPath, SettingValue value)
{
    SettingKey* target = nullptr;
    for (SettingKey& key : keys_)
        if (sameName(key.path, keyPath))
            target = &key;
    // A new key goes at the end, so keys keep the order in which they were first set.
    if (!target) {
        keys_.push_back(SettingKey{keyPath, {}});
        target = &keys_.back();
    }
    for (SettingValue& existing : target->values) {
        if (sameName(existing.name, value.name)) {
            // The stored spelling of the name is kept: setting "homepath" over "HomePath" replaces
            // the value and its type, but the file still says "HomePath".
            value.name = existing.name;
            existing = std::move(value);
            return;
        }
    }
    target->values.push_back(std::move(value));
}

SettingsData SettingsData::parse(const std::string& text)
{
    SettingsData data;
    std::string currentKey;
    // Values before the first good header, or after a malformed one, have no key and are dropped
    // until the next good header.
    bool inKey = false;
    size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            std::string path;
            // A header must end in ']' and unescape to a non-empty path.
            inKey = line.size() >= 2 && line.back() == ']' &&
                    unescape(line.substr(1, line.size() - 2), path) && !path.empty();
            if (inKey)
                currentKey = path;
            continue;
        }
        SettingValue value;
        // Going through set merges repeats: a name seen twice under one key, in any case, keeps
        // its first place and takes the last value, and two headers for the same path share one
        // key.
        if (inKey && parseValueLine(line, value))
            data.set(currentKey, std::move(value));
    }
    return data;
}

std::string SettingsData::serialise() const
{
    std::string out = "# orvane settings: [key], then one value a line: type<TAB>name<TAB>value\n";
    for (const SettingKey& key : keys_) {
        out += "[" + escape(key.path) + "]\n";
        for (const SettingValue& value : key.values) {
            out += typeWord(value.type);
            out += '\t' + escape(value.name) + '\t';
            switch (value.type) {
            case SettingType::String: out += escape(value.text); break;
            case SettingType::Dword: out += std::to_string(value.dword); break;
            case SettingType::Binary: out += hexBytes(value.bytes); break;
            }
            out += '\n';
        }
    }
    return out;
}

std::string SettingsFilePath()
{
    if (const char* path = std::getenv("ORVANE_SETTINGS"); path && *path)
        return path;
    std::string config;
    // XDG_CONFIG_HOME counts only when it is an absolute path, as the XDG base-directory rules
    // require; otherwise ~/.config is used.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        config = xdg;
    else
        config = homeFolder() + "/.config";
    return config + "/velmora/orvane.settings";
}

LoadResult SettingsFile::load(SettingsData& data) const
{
    // data is cleared first, so a failed or missing load leaves it empty.
    data = SettingsData();
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? LoadResult::Missing : LoadResult::Failed;
    struct stat st {};
    // Directories and other non-regular files are refused, as are files over 16 MiB; the size is
    // checked again while reading, since the file can grow.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFileSize) {
        ::close(fd);
        return LoadResult::Failed;
    }
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return LoadResult::Failed;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
        if (text.size() > static_cast<size_t>(kMaxFileSize)) {
            ::close(fd);
            return LoadResult::Failed;
        }
    }
    ::close(fd);
    data = SettingsData::parse(text);
    return LoadResult::Loaded;
}

bool SettingsFile::save(const SettingsData& data) const
{
    const std::string folder = folderOf(path_);
    if (!makeFolders(folder))
        return false;
    // The temporary file sits beside the target, so the rename stays within one file system;
    // mkstemp replaces the X's with a unique suffix and creates the file exclusively.
    std::string temp = path_ + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    // Each step runs only if the one before it succeeded. fsync puts the data on disk before the
    // rename makes it visible under the real name.
    const bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, data.serialise()) && ::fsync(fd) == 0;
    // close is always called. On any failure the temporary file is removed and the target is left
    // as it was.
    if (::close(fd) != 0 || !written) {
        ::unlink(temp.c_str());
        return false;
    }
    if (beforeRenameHook())
        beforeRenameHook()();
    if (::rename(temp.c_str(), path_.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder's entry.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The folder sync is best effort: if the folder cannot be opened or synced, the save still
    // succeeds.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void SettingsFile::SetBeforeRenameHook(std::function<void()> hook)
{
    beforeRenameHook() = std::move(hook);
}

} // namespace shell
