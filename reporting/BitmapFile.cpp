/*
 * Encodes a picture as BMP in memory, then hands the finished bytes to WriteFileWhole.
 */
#include "reporting/BitmapFile.h"

#include "core/FileErrorText.h"
#include "core/FileSafety.h"

#include <QBuffer>

bool SaveBitmapFile(const QImage& picture, const std::string& path, std::string& error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Encoding comes first, so a picture that cannot be encoded never touches the target file.
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "BMP")) {
        error = "无法保存文件 " + path + "：无法生成图片";
        return false;
    }
    std::error_code failure;
    if (WriteFileWhole(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                       ExistingTarget::Replace, failure))
        return true;
    error = WriteFailureText(path, failure, "保存的图片");
    return false;
}
