#pragma once
#include <cstdint>

// Rotation by whole 1/256 turns in 8.8 fixed point, shared by the working image and the
// display bitmap. A positive angle turns the picture clockwise as seen on screen (y down).
class Rotation {
public:
    // Degrees to 1/256 turns (truncated), after reducing the angle to 0..359.
    static int angleToSteps(int angleDegrees);
    // trunc(sin(i × 2π / 256) × 256) for i = 0..319; cosine of i is entry i + 64.
    static int sineTable(int index);

    // Plans the rotation of a width × height image; false for an angle that is a
    // multiple of 360 (nothing to do) or a bad size.
    bool plan(int angleDegrees, int width, int height);
    int newWidth() const { return newWidth_; }
    int newHeight() const { return newHeight_; }
    // Source position of target pixel (x, y), which may lie outside the source.
    void sourcePoint(int x, int y, int64_t& sourceX, int64_t& sourceY) const;
    // Source pixel that target pixel (x, y) takes (its centre mapped back); false when it
    // falls outside the source, whose target pixel is then 0.
    bool sourcePixel(int x, int y, int& sourceX, int& sourceY) const;

private:
    int sin_ = 0;
    int cos_ = 256;
    int width_ = 0;
    int height_ = 0;
    int newWidth_ = 0;
    int newHeight_ = 0;
    int64_t originX_ = 0;
    int64_t originY_ = 0;
};
