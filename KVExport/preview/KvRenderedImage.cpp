/*
 * Wraps a QImage by sharing or moving it, so no constructor or assignment here copies pixels.
 */
#include "KvRenderedImage.h"

CKvRenderedImage::CKvRenderedImage() = default;

CKvRenderedImage::CKvRenderedImage(QImage& image) : image(image) {}

CKvRenderedImage::CKvRenderedImage(QImage&& image) : image(std::move(image)) {}

CKvRenderedImage& CKvRenderedImage::operator=(QImage& other)
{
    image = other;
    return *this;
}

CKvRenderedImage& CKvRenderedImage::operator=(QImage&& other)
{
    image = std::move(other);
    return *this;
}

void CKvRenderedImage::releaseImage()
{
    // Pixels are freed only when no other QImage shares them.
    image = QImage();
}
