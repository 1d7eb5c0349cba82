#pragma once
// Image lists: glyphs of one size, kept in order and drawn by index.

#include <Classes.h>
#include <Graphics.h>

#include <cstdint>
#include <memory>
#include <vector>

class TImageList;

// Lets a holder of an image list hear about changes to its images. The list
// keeps no ownership; a link unregisters itself when it is deleted, and the
// list forgets its links (Sender becomes null) when the list is deleted.
class TChangeLink {
public:
    TChangeLink() = default;
    ~TChangeLink();
    TChangeLink(const TChangeLink&) = delete;
    TChangeLink& operator=(const TChangeLink&) = delete;

    TImageList* Sender() const { return FSender; }
    // Raised after the list's images changed; Sender is the image list.
    TNotifyEvent OnChange;

private:
    friend class TImageList;
    TImageList* FSender = nullptr;
};

// Every image in the list is Width × Height pixels (16 × 16 unless set).
// Images keep their alpha; pixels outside a smaller source are transparent.
class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* AOwner);
    ~TImageList() override;

    // Glyphs are 1 to MaxImageSize pixels a side: a smaller value becomes 1,
    // a larger one raises ERangeError and leaves the list as it was. A new
    // size empties the list, as the images no longer fit.
    static constexpr int MaxImageSize = 1024;
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetWidth(int value);
    void SetHeight(int value);
    int Count() const { return static_cast<int>(FImages.size()); }

    // Cuts the bitmap into Width-wide images side by side (at least one) and
    // appends them; returns the index of the first.
    int Add(const TBitmap& image);
    // Copies one image into the bitmap; false (bitmap untouched) if there is
    // no image at that index.
    bool GetBitmap(int index, TBitmap& image) const;
    void Delete(int index);
    void Clear();
    // Replaces the list with the glyphs of a PNG strip laid side by side,
    // Width × Height each: the form of the list's Bitmap in a layout.
    // Throws EInvalidGraphic if the data is not a picture, ERangeError if it
    // is larger than a bitmap may be; the list is then unchanged.
    void LoadStrip(const std::vector<std::uint8_t>& png);
    // Replaces the list with the images of an image list stream as the
    // common controls write it (it starts with "IL"; see the layout format's
    // page): Width and Height become the stream's, and a masked stream's
    // mask becomes the images' alpha where their bitmap carries none.
    // Throws EInvalidGraphic if the stream is truncated, damaged or its
    // header does not fit its bitmaps, ERangeError for sizes over the
    // limits above or of TGraphic; the list is then unchanged.
    void LoadFromStream(const std::vector<std::uint8_t>& stream);

    void RegisterChanges(TChangeLink* link);
    void UnRegisterChanges(TChangeLink* link);

    // Raised after the images changed, before the change links hear of it.
    TNotifyEvent OnChange;

    // The image at the index, or null (toolkit side draws from it).
    const TBitmap* Image(int index) const;

private:
    void Change();
    // The bitmap cut into glyphs, as Add appends them.
    std::vector<std::unique_ptr<TBitmap>> Cut(const TBitmap& image) const;
    static int CheckSize(int value, const char* what);

    int FWidth = 16;
    int FHeight = 16;
    std::vector<std::unique_ptr<TBitmap>> FImages;
    std::vector<TChangeLink*> FLinks;
};
