#pragma once
// A control's link to one image list: it hears of the list's changes and of
// the list being freed.

#include <Classes.h>
#include <ImgList.h>

// Puts images in field, moving the change link and the free notification of
// owner from the old list to the new. False if field held images already.
inline bool LinkImages(TComponent* owner, TChangeLink* link, TImageList*& field, TImageList* images)
{
    if (images == field)
        return false;
    if (field) {
        field->UnRegisterChanges(link);
        owner->RemoveFreeNotification(field);
    }
    field = images;
    if (field) {
        field->RegisterChanges(link);
        owner->FreeNotification(field);
    }
    return true;
}
