#include "reporting/BitmapFile.h"

#include <QSaveFile>

bool SaveBitmapFile(const QImage& picture, const std::string& path, std::string& error)
{
    QSaveFile file(QString::fromStdString(path));
    if (file.open(QIODevice::WriteOnly) && picture.save(&file, "BMP") && file.commit())
        return true;
    error = "无法保存文件 " + path + "：" + file.errorString().toStdString();
    return false;
}
