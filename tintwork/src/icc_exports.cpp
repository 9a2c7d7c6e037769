// The VICC* exports: thin adapters from the C interface to the current profile.
#include "icc_profile.h"
#include "icc_tag_codec.h"
#include "tintwork.h"

using namespace tintwork;

namespace {

// Tag signatures shared by the accessors below; the LUT tags further down are spelled inline.
constexpr uint32_t kRedTrc = fourcc("rTRC");
constexpr uint32_t kGreenTrc = fourcc("gTRC");
constexpr uint32_t kBlueTrc = fourcc("bTRC");
constexpr uint32_t kIdealTrc = fourcc("iTRC");
constexpr uint32_t kRedColorant = fourcc("rXYZ");
constexpr uint32_t kGreenColorant = fourcc("gXYZ");
constexpr uint32_t kBlueColorant = fourcc("bXYZ");
constexpr uint32_t kMediaWhite = fourcc("wtpt");
constexpr uint32_t kMediaBlack = fourcc("bkpt");
constexpr uint32_t kCopyright = fourcc("cprt");
constexpr uint32_t kDescription = fourcc("desc");
constexpr uint32_t kTechnology = fourcc("tech");
constexpr uint32_t kGamut = fourcc("gamt");

// Null out-pointers are rejected with kBadProfile before the profile is touched.
int getCurve(uint32_t signature, uint32_t* count, const uint16_t** entries)
{
    if (count == nullptr || entries == nullptr)
        return kBadProfile;
    // The curve is decoded into slot.words and the caller gets a pointer into that vector, not a
    // copy, so the entries live in the slot.
    return currentProfile().readTag(signature, [&](TagView tag, TagSlot& slot) {
        const int status = readCurve(tag, slot.words);
        // Outputs are written only on success; a failed read leaves *count and *entries as they
        // were.
        if (status == kOk) {
            *count = static_cast<uint32_t>(slot.words.size());
            *entries = slot.words.data();
        }
        return status;
    });
}

// writeCurve encodes count and entries into the tag bytes writeTag hands over, and its status is
// what the lambda returns.
int setCurve(uint32_t signature, uint32_t count, const uint16_t* entries)
{
    return currentProfile().writeTag(signature,
                                     [&](std::vector<uint8_t>& tag) { return writeCurve(count, entries, tag); });
}

int getXyz(uint32_t signature, XyzDouble* xyz)
{
    if (xyz == nullptr)
        return kBadProfile;
    // The XYZ is decoded straight into the caller's struct; the slot goes unused.
    return currentProfile().readTag(signature, [&](TagView tag, TagSlot&) { return readXyz(tag, *xyz); });
}

int setXyz(uint32_t signature, const XyzDouble* xyz)
{
    if (xyz == nullptr)
        return kBadProfile;
    return currentProfile().writeTag(signature, [&](std::vector<uint8_t>& tag) { return writeXyz(*xyz, tag); });
}

template <class Reader>
int getText(uint32_t signature, const char** text, Reader read)
{
    if (text == nullptr)
        return kBadProfile;
    return currentProfile().readTag(signature, [&](TagView tag, TagSlot& slot) {
        const int status = read(tag, slot.text);
        if (status == kOk)
            *text = slot.text.c_str();
        return status;
    });
}

// acceptMft1 goes through to readLut; among the getters below only the gamut tag passes false.
int getLut(uint32_t signature, bool acceptMft1, IccLut16* lut)
{
    if (lut == nullptr)
        return kBadProfile;
    return currentProfile().readTag(signature, [&](TagView tag, TagSlot& slot) {
        // Decoded into a local and copied out only on success, so a failed read never leaves *lut
        // partly filled; the table data lands in slot.words.
        IccLut16 result{};
        const int status = readLut(tag, acceptMft1, result, slot.words);
        if (status == kOk)
            *lut = result;
        return status;
    });
}

int setLut(uint32_t signature, const IccLut16* lut)
{
    if (lut == nullptr)
        return kBadProfile;
    return currentProfile().writeTag(signature, [&](std::vector<uint8_t>& tag) { return writeLut(*lut, tag); });
}

} // namespace

extern "C" {

// A null path clears the current profile instead of loading one and reports kOk.
int VICCInit(const char* path)
{
    if (path == nullptr) {
        currentProfile().clear();
        return kOk;
    }
    return currentProfile().loadFile(path);
}

// Loads from a caller buffer of size bytes, read as raw bytes.
int VICCSetIccProfile(uint32_t size, const void* data)
{
    return currentProfile().loadMemory(size, static_cast<const uint8_t*>(data));
}

// Only the header pointer is checked here; path goes to create as given.
int VICCCreate(const char* path, const IccHeaderTemplate* header)
{
    if (header == nullptr)
        return kBadProfile;
    return currentProfile().create(path, *header);
}

// serialise fills both outputs through the references it is given.
int VICCGetIccProfile(uint32_t* size, const uint8_t** data)
{
    if (size == nullptr || data == nullptr)
        return kBadProfile;
    return currentProfile().serialise(*size, *data);
}

int VICCEnd(void)
{
    return currentProfile().end();
}

int VICCGetHeader(IccHeaderInfo* info)
{
    if (info == nullptr)
        return kBadProfile;
    return currentProfile().headerInfo(*info);
}

// Both header queries go through headerWord, with 8 selecting the version and 0 the profile size.
uint32_t VICCVersion(void)
{
    return currentProfile().headerWord(8);
}

uint32_t VICCProfileSize(void)
{
    return currentProfile().headerWord(0);
}

// The class is written into *deviceClass by deviceClass, whose status is returned.
int VICCDeviceClass(uint32_t* deviceClass)
{
    if (deviceClass == nullptr)
        return kBadProfile;
    return currentProfile().deviceClass(*deviceClass);
}

// Each TRC getter and setter differs only in the signature it passes to getCurve or setCurve.
int VICCRedTRC(uint32_t* count, const uint16_t** entries) { return getCurve(kRedTrc, count, entries); }
int VICCGreenTRC(uint32_t* count, const uint16_t** entries) { return getCurve(kGreenTrc, count, entries); }
int VICCBlueTRC(uint32_t* count, const uint16_t** entries) { return getCurve(kBlueTrc, count, entries); }
int VICCIdealTRC(uint32_t* count, const uint16_t** entries) { return getCurve(kIdealTrc, count, entries); }
int VICCSetRedTRC(uint32_t count, const uint16_t* entries) { return setCurve(kRedTrc, count, entries); }
int VICCSetGreenTRC(uint32_t count, const uint16_t* entries) { return setCurve(kGreenTrc, count, entries); }
int VICCSetBlueTRC(uint32_t count, const uint16_t* entries) { return setCurve(kBlueTrc, count, entries); }
int VICCSetIdealTRC(uint32_t count, const uint16_t* entries) { return setCurve(kIdealTrc, count, entries); }

// Colorant and media point accessors map to getXyz or setXyz with their own tag.
int VICCRedColorant(XyzDouble* xyz) { return getXyz(kRedColorant, xyz); }
int VICCGreenColorant(XyzDouble* xyz) { return getXyz(kGreenColorant, xyz); }
int VICCBlueColorant(XyzDouble* xyz) { return getXyz(kBlueColorant, xyz); }
int VICCMediaWhitePoint(XyzDouble* xyz) { return getXyz(kMediaWhite, xyz); }
int VICCMediaBlackPoint(XyzDouble* xyz) { return getXyz(kMediaBlack, xyz); }
int VICCSetRedColorant(const XyzDouble* xyz) { return setXyz(kRedColorant, xyz); }
int VICCSetGreenColorant(const XyzDouble* xyz) { return setXyz(kGreenColorant, xyz); }
int VICCSetBlueColorant(const XyzDouble* xyz) { return setXyz(kBlueColorant, xyz); }
int VICCSetMediaWhitePoint(const XyzDouble* xyz) { return setXyz(kMediaWhite, xyz); }
int VICCSetMediaBlackPoint(const XyzDouble* xyz) { return setXyz(kMediaBlack, xyz); }

int VICCCopyright(const char** text) { return getText(kCopyright, text, readText); }
int VICCProfileDescription(const char** text) { return getText(kDescription, text, readDescription); }

// Text setters encode through the writer that matches their tag's type.
int VICCSetCopyright(const char* text)
{
    return currentProfile().writeTag(kCopyright, [&](std::vector<uint8_t>& tag) { return writeText(text, tag); });
}

int VICCSetProfileDescription(const char* text)
{
    return currentProfile().writeTag(kDescription,
                                     [&](std::vector<uint8_t>& tag) { return writeDescription(text, tag); });
}

// The technology signature is decoded straight into *technology.
int VICCTechnology(uint32_t* technology)
{
    if (technology == nullptr)
        return kBadProfile;
    return currentProfile().readTag(kTechnology,
                                    [&](TagView tag, TagSlot&) { return readSignature(tag, *technology); });
}

int VICCSetTechnology(uint32_t technology)
{
    return currentProfile().writeTag(kTechnology,
                                     [&](std::vector<uint8_t>& tag) { return writeSignature(technology, tag); });
}

// Getters for the device-to-PCS and PCS-to-device tags accept mft1 as well as the 16-bit form.
int VICCAToB0(IccLut16* lut) { return getLut(fourcc("A2B0"), true, lut); }
int VICCAToB1(IccLut16* lut) { return getLut(fourcc("A2B1"), true, lut); }
int VICCAToB2(IccLut16* lut) { return getLut(fourcc("A2B2"), true, lut); }
int VICCBToA0(IccLut16* lut) { return getLut(fourcc("B2A0"), true, lut); }
int VICCBToA1(IccLut16* lut) { return getLut(fourcc("B2A1"), true, lut); }
int VICCBToA2(IccLut16* lut) { return getLut(fourcc("B2A2"), true, lut); }
int VICCGamut(IccLut16* lut) { return getLut(kGamut, false, lut); }
// Setters encode the caller's IccLut16 through writeLut into the named tag.
int VICCSetAToB0(const IccLut16* lut) { return setLut(fourcc("A2B0"), lut); }
int VICCSetAToB1(const IccLut16* lut) { return setLut(fourcc("A2B1"), lut); }
int VICCSetAToB2(const IccLut16* lut) { return setLut(fourcc("A2B2"), lut); }
int VICCSetBToA0(const IccLut16* lut) { return setLut(fourcc("B2A0"), lut); }
int VICCSetBToA1(const IccLut16* lut) { return setLut(fourcc("B2A1"), lut); }
int VICCSetBToA2(const IccLut16* lut) { return setLut(fourcc("B2A2"), lut); }
int VICCSetGamut(const IccLut16* lut) { return setLut(kGamut, lut); }

} // extern "C"
