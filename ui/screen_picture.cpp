// ui/screen_picture.cpp
#include "ui/screen_picture.h"

#include <QBuffer>
#include <QByteArray>
#include <string_view>

#include "files/write_file.h"

namespace tinta::ui {

core::Status saveScreenPicture(const QImage& image, const std::filesystem::path& path) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP")) {
        return core::fail("Cannot encode the screen picture " + path.string() + " as BMP.");
    }
    // The view only borrows the bytes, which live until this call returns. Its length is passed
    // explicitly because BMP data holds zero bytes that would end a C string early.
    return files::writeFileSafely(
        path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace tinta::ui
