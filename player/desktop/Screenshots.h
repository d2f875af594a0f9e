#pragma once

#include <QString>

// The user's pictures folder (XDG_PICTURES_DIR of the user's folders, usually ~/Pictures).
QString PicturesFolder();

// A free name in `folder` for a picture of `video` at `seconds`: the video's name without its extension
// and the position, "clip 00-01-23.png" (at 1 min 23 s); " (2)", " (3)", ... before ".png" when taken.
// A name too long for the folder's file system is shortened, never cut inside a character.
QString ScreenshotPath(const QString& folder, const QString& video, double seconds);

// Whether the picture at `path` was written whole (a PNG file ends with its IEND chunk); one cut short,
// as a full disk leaves it, is removed.
bool KeepOnlyWholePicture(const QString& path);
