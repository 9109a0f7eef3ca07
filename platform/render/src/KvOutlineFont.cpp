#include "KvOutlineFont.h"

#include <QDir>
#include <QDirIterator>
#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QPainterPath>
#include <QStandardPaths>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace
{
// Glyphs are taken at this pixel size and scaled to text units.
const double kPixelSize = 200.0;

std::mutex g_mutex;
// The loaded fonts live as long as the process: a font of the GUI toolkit cannot be freed
// once the application object is gone, and static destructors run after it.
std::map<std::wstring, std::unique_ptr<CKvOutlineFont>>& g_fonts = *new std::map<std::wstring, std::unique_ptr<CKvOutlineFont>>;
QHash<QString, QString> g_filesByName; // lower-case file name -> path
bool g_scanned = false;

bool haveFontDatabase()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// The installed font files by their lower-case names (g_mutex held).
const QHash<QString, QString>& fontFiles()
{
    if (!g_scanned)
    {
        g_scanned = true;
        QStringList folders = QStandardPaths::standardLocations(QStandardPaths::FontsLocation);
        folders << QStringLiteral("/usr/share/fonts") << QStringLiteral("/usr/local/share/fonts");
        for (const QString& folder : folders)
        {
            QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
            while (it.hasNext())
            {
                const QString path = it.next();
                const QString name = it.fileName().toLower();
                if (!g_filesByName.contains(name))
                    g_filesByName.insert(name, path);
            }
        }
    }
    return g_filesByName;
}

QRawFont load(const std::wstring& fontFileAndFlags)
{
    // "name|b1|i1": bold and italic asked for (paragraph text's font codes).
    QString name = QString::fromStdWString(fontFileAndFlags);
    const QStringList parts = name.split(QLatin1Char('|'));
    name = parts.first();
    const bool bold = parts.contains(QStringLiteral("b1"));
    const bool italic = parts.contains(QStringLiteral("i1"));
    name = name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    const QString lower = name.toLower();
    const QHash<QString, QString>& files = fontFiles();
    auto it = files.find(lower);
    if (it == files.end() && !lower.contains(QLatin1Char('.')))
        it = files.find(lower + QStringLiteral(".ttf"));
    QString family;
    if (it != files.end())
    {
        QRawFont font(it.value(), kPixelSize);
        if (font.isValid() && !bold && !italic)
            return font;
        if (font.isValid())
            family = font.familyName();
    }
    // The family the file name suggests ("arial.ttf": Arial), as fontconfig substitutes it.
    if (family.isEmpty())
        family = name.section(QLatin1Char('.'), 0, 0);
    QFont font(family.isEmpty() ? QStringLiteral("DejaVu Sans") : family);
    font.setPixelSize(int(kPixelSize));
    font.setBold(bold);
    font.setItalic(italic);
    return QRawFont::fromFont(font);
}

// Fonts are loaded on a thread of their own that lives as long as the process: the GUI
// toolkit's font engines belong to the font library of the thread that made them, which
// goes when that thread ends, while the fonts here are kept for the process and drawn with
// on every thread (a preview's worker ends, the font it loaded stays).
class FontLoader
{
public:
    // The font loaded on the loader's thread; the caller holds g_mutex.
    static QRawFont Load(const std::wstring& fontFileAndFlags)
    {
        static FontLoader* const loader = new FontLoader; // never ended
        return loader->load(fontFileAndFlags);
    }

private:
    FontLoader()
    {
        std::thread(
            [this]
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                for (;;)
                {
                    m_asked.wait(lock, [this] { return !m_jobs.empty(); });
                    std::function<void()> job = std::move(m_jobs.front());
                    m_jobs.pop_front();
                    lock.unlock();
                    job();
                    lock.lock();
                }
            })
            .detach();
    }

    QRawFont load(const std::wstring& fontFileAndFlags)
    {
        std::promise<QRawFont> loaded;
        std::future<QRawFont> font = loaded.get_future();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_jobs.push_back([&] { loaded.set_value(::load(fontFileAndFlags)); });
        }
        m_asked.notify_one();
        return font.get();
    }

    std::mutex m_mutex;
    std::condition_variable m_asked;
    std::deque<std::function<void()>> m_jobs;
};
} // namespace

const CKvOutlineFont* CKvOutlineFont::ForFile(const std::wstring& fontFile)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_fonts.find(fontFile);
    if (it != g_fonts.end())
        return it->second.get();
    QRawFont font;
    if (haveFontDatabase())
        font = FontLoader::Load(fontFile);
    return g_fonts.emplace(fontFile, std::unique_ptr<CKvOutlineFont>(new CKvOutlineFont(font)))
        .first->second.get();
}

const CKvOutlineFont* CKvOutlineFont::Fallback()
{
    return ForFile(L"DejaVuSans.ttf");
}

CKvOutlineFont::CKvOutlineFont(const QRawFont& font) : m_font(font)
{
    m_usable = m_font.isValid();
    if (!m_usable)
        return;
    m_pixelsPerCap = m_font.capHeight();
    // Some fonts give no cap height: the height of the H stands for it.
    if (!(m_pixelsPerCap > 0.0))
        m_pixelsPerCap = m_font.pathForGlyph(glyphOf('H')).boundingRect().height();
    if (!(m_pixelsPerCap > 0.0))
        m_pixelsPerCap = 0.72 * kPixelSize;
}

quint32 CKvOutlineFont::glyphOf(uint codePoint) const
{
    const char32_t c = char32_t(codePoint);
    const QString s = QString::fromUcs4(&c, 1);
    const QVector<quint32> glyphs = m_font.glyphIndexesForString(s);
    return glyphs.isEmpty() ? 0 : glyphs.first();
}

bool CKvOutlineFont::HasGlyph(uint codePoint) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_usable && m_font.supportsCharacter(codePoint) && glyphOf(codePoint) != 0;
}

double CKvOutlineFont::Advance(uint codePoint) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_usable)
        return 0.0;
    const QVector<QPointF> advances = m_font.advancesForGlyphIndexes(QVector<quint32>{glyphOf(codePoint)});
    return advances.isEmpty() ? 0.0 : advances.first().x() / m_pixelsPerCap;
}

std::vector<std::vector<OdGePoint2d>> CKvOutlineFont::Outline(uint codePoint) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::vector<OdGePoint2d>> loops;
    if (!m_usable)
        return loops;
    const QPainterPath path = m_font.pathForGlyph(glyphOf(codePoint));
    // The font's y runs downward.
    for (const QPolygonF& polygon : path.toSubpathPolygons())
    {
        std::vector<OdGePoint2d> loop;
        loop.reserve(size_t(polygon.size()));
        for (const QPointF& p : polygon)
            loop.emplace_back(p.x() / m_pixelsPerCap, -p.y() / m_pixelsPerCap);
        if (loop.size() >= 3)
            loops.push_back(std::move(loop));
    }
    return loops;
}

QFont CKvOutlineFont::TextFont() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QFont font(m_font.familyName());
    font.setPixelSize(int(m_font.pixelSize()));
    font.setWeight(m_font.weight());
    font.setStyle(m_font.style());
    return font;
}
