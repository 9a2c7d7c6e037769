/*
 * Maps string-table rows to key paths and value names, and turns reads and writes into
 * SettingsData lookups and changes. A SettingsSnapshot loads the file once when built, so all its
 * reads see one state. A SettingsWriteBatch also loads when built, merges its writes into that
 * copy and rewrites the whole file on commit, which keeps every value it did not touch. The free
 * functions each build their own snapshot or batch, so every call is a full load and, for writes,
 * a full rewrite.
 */
#include "settings.h"

#include "string_table.h"

namespace shell {
namespace {

std::string& rootKey()
{
    // Loaded from the root-key row on first use; SetSettingsRoot replaces it, so later key paths
    // follow the new root.
    static std::string root = resources::LoadString(kRootKeyRow);
    return root;
}

std::string nameOf(int row)
{
    return resources::LoadString(row);
}

// Each field becomes four bytes, lowest first, in the order left, top, right, bottom. For example,
// left = 258 gives 02 01 00 00 and -1 gives ff ff ff ff, for 16 bytes in all.
std::vector<uint8_t> rectBytes(const SettingsRect& rect)
{
    std::vector<uint8_t> bytes;
    for (int32_t field : {rect.left, rect.top, rect.right, rect.bottom}) {
        const auto v = static_cast<uint32_t>(field);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(v >> shift));
    }
    return bytes;
}

// Rebuilds one field from the four bytes at offset, lowest first; the cast back to int32_t
// restores the negative values that rectBytes wrote. Callers check for 16 bytes first.
int32_t fieldAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    return static_cast<int32_t>(v);
}

} // namespace

void SetSettingsRoot(int rootRow)
{
    rootKey() = resources::LoadString(rootRow);
}

std::string SettingsKeyPath(int sectionRow)
{
    // Row 0 names the root key itself; any other row's text is appended after a backslash.
    if (sectionRow == 0)
        return rootKey();
    return rootKey() + "\\" + resources::LoadString(sectionRow);
}

SettingsSnapshot::SettingsSnapshot()
{
    // The load result is ignored: a missing or unreadable file leaves data_ empty, so every read
    // returns its default.
    SettingsFile(SettingsFilePath()).load(data_);
}

std::string SettingsSnapshot::readString(int sectionRow, const std::string& name) const
{
    const SettingValue* value = data_.find(SettingsKeyPath(sectionRow), name);
    if (!value || value->type != SettingType::String)
        return {};
    // Text ends at its first NUL, as a stored string would.
    return value->text.substr(0, value->text.find('\0'));
}

uint32_t SettingsSnapshot::readDword(int sectionRow, const std::string& name, uint32_t fallback) const
{
    const SettingValue* value = data_.find(SettingsKeyPath(sectionRow), name);
    return (value && value->type == SettingType::Dword) ? value->dword : fallback;
}

bool SettingsSnapshot::readRect(int sectionRow, const std::string& name, SettingsRect& rect) const
{
    const SettingValue* value = data_.find(SettingsKeyPath(sectionRow), name);
    // A binary value of any other length, for example 12 bytes, fails and leaves rect as it was.
    if (!value || value->type != SettingType::Binary || value->bytes.size() != 16)
        return false;
    rect = SettingsRect{fieldAt(value->bytes, 0), fieldAt(value->bytes, 4), fieldAt(value->bytes, 8),
                        fieldAt(value->bytes, 12)};
    return true;
}

SettingsWriteBatch::SettingsWriteBatch()
{
    // Missing counts as readable, so the first commit creates the file; only Failed blocks the
    // commit.
    readable_ = SettingsFile(SettingsFilePath()).load(data_) != LoadResult::Failed;
}

void SettingsWriteBatch::writeString(int sectionRow, const std::string& name, const std::string& text)
{
    SettingValue value;
    value.name = name;
    value.type = SettingType::String;
    value.text = text;
    // set replaces any value of the same name whatever its type, so a string written over a dword
    // removes the dword.
    data_.set(SettingsKeyPath(sectionRow), std::move(value));
}

void SettingsWriteBatch::writeDword(int sectionRow, const std::string& name, uint32_t dword)
{
    SettingValue value;
    value.name = name;
    value.type = SettingType::Dword;
    value.dword = dword;
    data_.set(SettingsKeyPath(sectionRow), std::move(value));
}

void SettingsWriteBatch::writeRect(int sectionRow, const std::string& name, const SettingsRect& rect)
{
    SettingValue value;
    value.name = name;
    value.type = SettingType::Binary;
    value.bytes = rectBytes(rect);
    data_.set(SettingsKeyPath(sectionRow), std::move(value));
}

bool SettingsWriteBatch::commit()
{
    return readable_ && SettingsFile(SettingsFilePath()).save(data_);
}

std::string ReadSettingString(int sectionRow, const std::string& name)
{
    return SettingsSnapshot().readString(sectionRow, name);
}

std::string ReadSettingString(int sectionRow, int nameRow)
{
    return ReadSettingString(sectionRow, nameOf(nameRow));
}

bool WriteSettingString(int sectionRow, const std::string& name, const std::string& text)
{
    SettingsWriteBatch batch;
    batch.writeString(sectionRow, name, text);
    return batch.commit();
}

bool WriteSettingString(int sectionRow, int nameRow, const std::string& text)
{
    return WriteSettingString(sectionRow, nameOf(nameRow), text);
}

uint32_t ReadSettingDword(int sectionRow, const std::string& name, uint32_t fallback)
{
    return SettingsSnapshot().readDword(sectionRow, name, fallback);
}

uint32_t ReadSettingDword(int sectionRow, int nameRow, uint32_t fallback)
{
    return ReadSettingDword(sectionRow, nameOf(nameRow), fallback);
}

bool WriteSettingDword(int sectionRow, const std::string& name, uint32_t value)
{
    SettingsWriteBatch batch;
    batch.writeDword(sectionRow, name, value);
    return batch.commit();
}

bool WriteSettingDword(int sectionRow, int nameRow, uint32_t value)
{
    return WriteSettingDword(sectionRow, nameOf(nameRow), value);
}

bool ReadSettingRect(int sectionRow, int nameRow, SettingsRect& rect)
{
    return SettingsSnapshot().readRect(sectionRow, nameOf(nameRow), rect);
}

bool WriteSettingRect(int sectionRow, int nameRow, const SettingsRect& rect)
{
    SettingsWriteBatch batch;
    batch.writeRect(sectionRow, nameOf(nameRow), rect);
    return batch.commit();
}

} // namespace shell
