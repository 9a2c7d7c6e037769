/*
 * Tests scanJpegProfile on JPEG streams assembled in memory. segment and iccChunk build marker
 * segments and ICC chunk payloads, and scan wraps them between SOI and EOI markers. It reports
 * both the returned flag and the collected profile. The cases cover how chunks join, the kept
 * first APP2, what ends the scan or adds nothing, and streams without SOI.
 */
#include "jpeg/embedded_profile.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

std::string segment(uint8_t marker, const std::string& payload)
{
    // The length counts its own two bytes: a 4-byte payload gives 6, written as 00 06 after FF and
    // the marker byte.
    const size_t length = payload.size() + 2;
    std::string out = {'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8), static_cast<char>(length)};
    return out + payload;
}

std::string iccChunk(int number, int count, const std::string& data)
{
    // The identifying text, a NUL, the chunk number and the chunk count come before the chunk's
    // data.
    return std::string("ICC_PROFILE") + '\0' + static_cast<char>(number) + static_cast<char>(count) + data;
}

EmbeddedProfile scan(const std::vector<std::string>& segments, bool& found)
{
    std::string bytes = "\xFF\xD8";
    for (const auto& s : segments)
        bytes += s;
    bytes += "\xFF\xD9";
    std::istringstream in(bytes);
    EmbeddedProfile profile;
    found = scanJpegProfile(in, profile);
    return profile;
}

TEST(EmbeddedProfile, ChunksJoinInFileOrderAndTheFirstApp2IsKept)
{
    bool found = false;
    // A non-APP2 segment between the two chunks does not split them, and their data joins in file
    // order. firstApp2 holds the payload of the first APP2 even though that payload is not an ICC
    // chunk.
    const auto profile = scan({segment(0xE0, "JFIF"), segment(0xE2, "FPXR data"), segment(0xE2, iccChunk(1, 2, "first-")),
                               segment(0xDB, "tables"), segment(0xE2, iccChunk(2, 2, "second"))},
                              found);
    ASSERT_TRUE(found);
    EXPECT_EQ(std::string(profile.profile.begin(), profile.profile.end()), "first-second");
    EXPECT_EQ(std::string(profile.firstApp2.begin(), profile.firstApp2.end()), "FPXR data");
}

TEST(EmbeddedProfile, WhatAddsNothing)
{
    // The cases each show one rule. Two bytes after the text do not make a chunk. A chunk after
    // SOS is ignored. The text found two bytes into the payload still yields its data. An APP2
    // length of 1 ends the scan, so a later good chunk is lost. A length running past the file
    // adds nothing.
    const struct {
        const char* name;
        std::vector<std::string> segments;
        std::string profile;
    } cases[] = {
        {"text with fewer than three bytes after it", {segment(0xE2, std::string("ICC_PROFILE") + '\0' + '\1')}, ""},
        {"chunk after the start of scan",
         {segment(0xE2, iccChunk(1, 2, "kept")), segment(0xDA, "scan"), segment(0xE2, iccChunk(2, 2, "late"))},
         "kept"},
        {"text found inside the payload", {segment(0xE2, "xx" + iccChunk(1, 1, "inner"))}, "inner"},
        {"APP2 with a length below two", {std::string("\xFF\xE2\x00\x01", 4), segment(0xE2, iccChunk(1, 1, "lost"))}, ""},
        {"segment longer than the file", {std::string("\xFF\xE2\x7F\xFFICC")}, ""},
    };
    for (const auto& c : cases) {
        bool found = false;
        const auto profile = scan(c.segments, found);
        // Every case keeps its SOI, so found stays true even when no profile bytes are collected.
        EXPECT_TRUE(found) << c.name;
        EXPECT_EQ(std::string(profile.profile.begin(), profile.profile.end()), c.profile) << c.name;
    }
}

TEST(EmbeddedProfile, StreamWithoutSoiHasNone)
{
    std::istringstream in(std::string("\xFF\xE2\x00\x10") + iccChunk(1, 1, "xx"));
    EmbeddedProfile profile;
    // Without SOI the result is false and nothing is collected; an empty stream also gives false.
    EXPECT_FALSE(scanJpegProfile(in, profile));
    EXPECT_TRUE(profile.profile.empty());
    std::istringstream empty("");
    EXPECT_FALSE(scanJpegProfile(empty, profile));
}

} // namespace
