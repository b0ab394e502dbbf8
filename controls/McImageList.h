#pragma once
// The picture list a window hands to its record list for the row icons: an
// ordered list of pictures with a current index. It draws nothing itself.
// Indexes outside the list are refused: reads give no picture, writes change
// nothing.
#include "controls/ControlPicture.h"

#include <functional>
#include <vector>

class ControlSettings;

class McImageList {
public:
    ControlPicture ListImages(int index) const;
    void SetListImages(int index, const ControlPicture& picture);
    int ImageCount() const { return int(pictures_.size()); }

    ControlPicture Image() const { return ListImages(current_); }
    void SetImage(const ControlPicture& picture);

    int CurrentImage() const { return current_; }
    void SetCurrentImage(int index);

    // Appends the picture and makes it current.
    void SetAddNewImage(const ControlPicture& picture);
    // A non-zero value removes the current picture.
    void SetRemoveImage(int value);
    // The current picture and picture n change places.
    void SetMoveImageTo(int n);
    // Steps the current index (wrapping) and returns the new current picture.
    ControlPicture CyclePic(bool up = true);

    void ReadSettings(const ControlSettings& bag);
    void WriteSettings(ControlSettings& bag) const;

    std::function<void()> settingsChanged;

private:
    bool Valid(int index) const { return index >= 0 && index < ImageCount(); }
    void Changed() { if (settingsChanged) settingsChanged(); }

    std::vector<ControlPicture> pictures_;
    int current_ = 0;
};
