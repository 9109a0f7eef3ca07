#pragma once

#include <QImage>
#include <QMetaType>
#include <QRectF>

// A still picture of the host's scene that previews hand between threads: the image and the
// scene rectangle it shows.
class CKvStaticSceneData
{
public:
    QImage image;
    QRectF sceneRect;
};

Q_DECLARE_METATYPE(CKvStaticSceneData)
