/*
 * Builds placeholders and trace lines for skinned controls whose pictures failed to load or loaded
 * as something other than a bitmap.
 */
#include "movie/classes/SkinPlaceholder.h"

#include "runtime/display/BitmapData.h"
#include "runtime/Trace.h"

namespace classes {

std::shared_ptr<flash::display::Bitmap> PlaceholderBitmap(int width, int height, quint32 colour)
{
  // The alpha byte is forced to opaque, so colour supplies only red, green and blue: 0xFF0000
  // becomes opaque red.
  return std::make_shared<flash::display::Bitmap>(
      std::make_shared<flash::display::BitmapData>(width, height, false, 0xFF000000u | colour));
}

std::shared_ptr<flash::display::Bitmap> LoadedBitmapOrTrace(const QString& control, const LoadResult& result)
{
  auto bitmap = std::dynamic_pointer_cast<flash::display::Bitmap>(result.content());
  if (!bitmap) {
    TracePlaceholderKept(control, result);
  }
  return bitmap;
}

void TracePlaceholderKept(const QString& control, const LoadResult& result)
{
  // Content that loaded but is not a Bitmap is reported differently from a failed load.
  const QString why = result.content() ? QStringLiteral("is no bitmap") : QStringLiteral("did not load");
  flash::trace(
      QStringLiteral("%1: the picture \"%2\" %3; a placeholder stands in for it").arg(control, result.url, why));
}

}  // namespace classes
