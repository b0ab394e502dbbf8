/*
 * Keeps pictures in a vector beside one current index and reports changes through settingsChanged.
 * Setters check their index with Valid() or clamp it, store, then call Changed(), so a refused
 * write sends no notice; loading a saved list sends none either. On an empty list the current
 * index can be -1, which Valid() turns away like other indexes outside the list.
 */
#include "controls/McImageList.h"

#include "controls/ControlSettings.h"

#include <utility>

ControlPicture McImageList::ListImages(int index) const
{
    return Valid(index) ? pictures_[std::size_t(index)] : ControlPicture{};
}

void McImageList::SetListImages(int index, const ControlPicture& picture)
{
    if (!Valid(index)) return;
    pictures_[std::size_t(index)] = picture;
    Changed();
}

void McImageList::SetImage(const ControlPicture& picture)
{
    if (!Valid(current_)) return;
    pictures_[std::size_t(current_)] = picture;
    Changed();
}

void McImageList::SetCurrentImage(int index)
{
    if (index < 0) index = 0;
    // The upper limit is applied last, so on an empty list the index ends at -1 and Image() gives
    // an empty picture.
    if (index > ImageCount() - 1) index = ImageCount() - 1;
    current_ = index;
    Changed();
}

void McImageList::SetAddNewImage(const ControlPicture& picture)
{
    pictures_.push_back(picture);
    current_ = ImageCount() - 1;
    Changed();
}

void McImageList::SetRemoveImage(int value)
{
    if (value == 0 || pictures_.empty() || !Valid(current_)) return;
    pictures_.erase(pictures_.begin() + current_);
    // With three pictures, removing index 2 steps back to 1; removing an earlier one leaves the
    // index on the picture that followed it.
    if (current_ > ImageCount() - 1) current_ = ImageCount() - 1;
    Changed();
}

void McImageList::SetMoveImageTo(int n)
{
    if (pictures_.empty() || n < 0 || !Valid(current_)) return;
    if (n > ImageCount() - 1) n = ImageCount() - 1;
    // The current index stays put, so it now names the picture that came from n.
    std::swap(pictures_[std::size_t(current_)], pictures_[std::size_t(n)]);
    Changed();
}

ControlPicture McImageList::CyclePic(bool up)
{
    if (pictures_.empty()) return {};
    const int last = ImageCount() - 1;
    int next = up ? (current_ >= last ? 0 : current_ + 1) : (current_ <= 0 ? last : current_ - 1);
    SetCurrentImage(next);
    return ListImages(current_);
}

void McImageList::ReadSettings(const ControlSettings& bag)
{
    pictures_.clear();
    const int count = bag.readInt("ImageCount", 0);
    for (int i = 0; i < count; ++i) {
        const QString key = QStringLiteral("Images%1").arg(i);
        // ImageCount() then follows the pictures read, not the stored count.
        if (!bag.contains(key)) break;  // what was read so far stays
        pictures_.push_back(bag.readPicture(key));
    }
    current_ = bag.readInt("CurrentImage", 0);
}

void McImageList::WriteSettings(ControlSettings& bag) const
{
    for (int i = 0; i < ImageCount(); ++i)
        bag.write(QStringLiteral("Images%1").arg(i), QVariant::fromValue(pictures_[std::size_t(i)]));
    bag.write("ImageCount", qint32(ImageCount()));
    bag.writeInt("CurrentImage", current_, 0);
}
