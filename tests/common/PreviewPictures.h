#ifndef KV_TESTS_PREVIEW_PICTURES_H
#define KV_TESTS_PREVIEW_PICTURES_H

// What the preview tests share: page setups of the sample drawings, the comparison of a
// preview with the plot of the same page setup, and a progressor that holds a drawing at
// its first poll.

#include "DbPlotSettings.h"
#include "DbPlotSettingsValidator.h"
#include "KvProgressorUtils.h"

#include <QImage>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace KvPreviewPictures
{
// A page setup of the layout for the device: the layout's own, or for a model layout its
// extents on an ISO A4 landscape sheet, fitted and centred.
inline OdDbPlotSettingsPtr pageSetupOf(const OdDbObjectId& layoutId, const wchar_t* device)
{
    OdDbPlotSettingsPtr setup = OdDbPlotSettings::createObject();
    setup->copyFrom(layoutId.safeOpenObject(OdDb::kForRead).get());
    OdSmartPtr<OdDbPlotSettingsValidator2> validator = OdDbPlotSettingsValidator2::createObject();
    validator->setPlotCfgName(setup.get(), device);
    double width = 0.0, height = 0.0;
    setup->getPlotPaperSize(width, height);
    if (width <= 0.0 || height <= 0.0)
    {
        validator->setPlotPaperUnits(setup.get(), OdDbPlotSettings::kMillimeters);
        validator->setPlotPaperSize(setup.get(), 210.0, 297.0);
        validator->setPlotPaperMargins(setup.get(), 5.0, 5.0, 5.0, 5.0);
        validator->setPlotRotation(setup.get(), OdDbPlotSettings::k90degrees);
        validator->setPlotType(setup.get(), OdDbPlotSettings::kExtents);
        validator->setUseStandardScale(setup.get(), true);
        validator->setStdScaleType(setup.get(), OdDbPlotSettings::kScaleToFit);
        validator->setPlotCentered(setup.get(), true);
    }
    return setup;
}

// The share of the cells of a grid laid over both pictures (each at its own resolution)
// where one picture has ink and the other has none in that cell or its neighbours: line
// widths, anti-aliasing and rounding change how dark a cell is and may move a line into
// the next cell, but not where the drawing runs.
inline double differingCells(const QImage& a, const QImage& b)
{
    const int columns = 80;
    const int rows = qMax(1, columns * a.height() / a.width());
    auto inkMap = [columns, rows](const QImage& image)
    {
        std::vector<char> map(size_t(columns * rows), 0);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 200)
                    map[size_t((y * rows / image.height()) * columns + x * columns / image.width())] = 1;
        return map;
    };
    const std::vector<char> inkA = inkMap(a), inkB = inkMap(b);
    auto near = [columns, rows](const std::vector<char>& map, int column, int row)
    {
        for (int r = qMax(0, row - 1); r <= qMin(rows - 1, row + 1); ++r)
            for (int c = qMax(0, column - 1); c <= qMin(columns - 1, column + 1); ++c)
                if (map[size_t(r * columns + c)])
                    return true;
        return false;
    };
    int differing = 0;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
        {
            const size_t i = size_t(row * columns + column);
            differing += (inkA[i] && !near(inkB, column, row)) || (inkB[i] && !near(inkA, column, row));
        }
    return double(differing) / (rows * columns);
}

// The share of pixels that are not near white.
inline double inked(const QImage& image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            ink += qGray(image.pixel(x, y)) < 200;
    return double(ink) / ((image.width() / 2) * (image.height() / 2));
}

// Blocks the first poll of the drawing until released; counts every poll.
class GateProgressor : public KvProgressorUtils::Progressor
{
public:
    void setRange(int, int) override {}
    void setValue(int) override {}
    void setText(const CKvString&) override {}
    bool isCancelled() const override
    {
        if (m_polls++ == 0)
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_reached = true;
            m_changed.notify_all();
            m_changed.wait_for(lock, std::chrono::seconds(60), [this] { return m_released; });
        }
        return false;
    }
    // Waits (at most a minute) until the drawing polls.
    bool waitReached()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(60), [this] { return m_reached; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    int polls() const { return m_polls; }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    mutable bool m_reached = false;
    bool m_released = false;
    mutable std::atomic<int> m_polls{0};
};
} // namespace KvPreviewPictures

#endif
