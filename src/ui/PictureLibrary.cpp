/*
 * Loads the resource library beside the program and hands out owned icons and bitmaps from it. A
 * failed load keeps its error, and every request then returns an empty handle.
 */
#include "ui/PictureLibrary.h"

#include "lang/ProgramFolder.h"

PictureLibrary::PictureLibrary() : PictureLibrary(L"Pictavo.dll") {}

PictureLibrary::PictureLibrary(const std::wstring& fileName)
    : library_(ProgramFolder::loadResourceLibrary(fileName)), loadError_(library_.valid() ? 0 : GetLastError())
{
}

UniqueIcon PictureLibrary::icon(unsigned id, int size) const
{
    if (!library_) {
        return UniqueIcon();
    }
    // A size of 0 with LR_DEFAULTSIZE asks for the system's default icon size.
    return UniqueIcon(static_cast<HICON>(
        LoadImageW(library_.get(), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, size == 0 ? LR_DEFAULTSIZE : 0)));
}

UniqueBitmap PictureLibrary::bitmap(unsigned id) const
{
    if (!library_) {
        return UniqueBitmap();
    }
    return UniqueBitmap(static_cast<HBITMAP>(
        LoadImageW(library_.get(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
}
