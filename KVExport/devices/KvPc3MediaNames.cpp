// Papers of plotter-configuration side files: sizes, margins and units from the papers'
// description entries, or read out of their media description names.
#include "KvPc3Import.h"

#include "KvPc3Reader.h"
#include "KvTextCodec.h"

#include <QHash>

#include <cmath>

namespace
{
// The Japanese patterns are u8 literals, so the text is decoded explicitly as UTF-8. Taking const
// char* for them relies on a language standard before C++20, where such literals become char8_t.
QRegularExpression pattern(const char* utf8)
{
    return QRegularExpression(QString::fromUtf8(utf8));
}

// Names with underscores for spaces, such as
// ISO_A4_210.00W_x_297.00H_-_(6,_6)_x_(204,_291)_=56430_MM, which gives width 210, height 297 and
// bounds 6, 6, 204, 291. The lower bounds may be empty and then read as 0.
const QRegularExpression rx_mm = pattern(
    R"(^"?[\w_]+_(?<width>\d+\.?\d*)W_x_(?<height>\d+\.?\d*)H_-_\((?<llx>\d*),_(?<lly>\d*)\)_x_\((?<urx>\d+),_(?<ury>\d+)\)_=\d+_\w+$)");
// \pL is needed because \w matches only ASCII letters unless Unicode properties are switched on.
const QRegularExpression rx_mm_jp = pattern(
    u8R"(^"?[\pL\s\w]+ (?<width>\d+\.?\d*)幅\s+X\s+(?<height>\d+\.?\d*)高さ\s+-\s+\((?<llx>\d*),\s+(?<lly>\d*)\)\s+x\s+\((?<urx>\d+),\s*(?<ury>\d+)\)\s*=\s*\d+[\pL\s\w]+$)");
// The closing word may be any, so a match does not prove pixels; the unit comes from unitOf.
const QRegularExpression rx_pixels = pattern(
    R"(^"?[\w_\s*]+ (?<width>\d+\.?\d*)W\s+x\s+(?<height>\d+\.?\d*)H\s+-\s+\((?<llx>\d+),\s*(?<lly>\d+)\)\s+x\s+\((?<urx>\d+),\s*(?<ury>\d+)\)\s*=\s*\d+\s+\w+$)");
// Anchored at both ends, so it fits only a bare size such as 210x297.
const QRegularExpression rx_unit_implicit = pattern(R"(^"?(?<width>\d+\.?\d*)x(?<height>\d+\.?\d*)$)");
// These two catch a unit with more text after it; names that end in the unit are recognised before
// them.
const QRegularExpression rx_unit_mm_lat = pattern(R"(=\d+\s*mm.+$)");
const QRegularExpression rx_unit_mm_jp = pattern(u8R"(=\d+\s*ミリ.+$)");

const QString kName = QStringLiteral("name");

QString shiftJis(const QString& name)
{
    return CKvTextCodec::ShiftJis2Utf8(name).toQString();
}

// The unit of a name, also when the name still holds Shift_JIS bytes.
int unitOf(const QString& name)
{
    // 0 means both inches and no unit found, so names in inches go through the second reading as
    // well.
    const int unit = read_unit_from_name(name);
    return unit != 0 ? unit : read_unit_from_name(shiftJis(name));
}

// A square placeholder for papers of unknown size. The unit has to be settled first, as it selects
// the edge: 5 inches, 100 millimetres or 1000 pixels.
void defaultSize(int unit, double& width, double& height)
{
    width = height = unit == 1 ? 100.0 : unit == 2 ? 1000.0 : 5.0;
}

QString text(const QDomNodeList& nodes, const char* key)
{
    return pc3_implementation::get(nodes, kName, QLatin1String(key), QString());
}

double number(const QDomNodeList& nodes, const char* key)
{
    return pc3_implementation::get(nodes, kName, QLatin1String(key), 0.0);
}

// The description entry of that media description name: the first child whose "name" is it.
// The descriptions by name, the first of a name winning: looked up once per paper, so that a
// side file of many papers reads in linear time.
QHash<QString, QDomElement> descriptionsByName(const QDomNodeList& descriptions)
{
    QHash<QString, QDomElement> byName;
    for (int i = 0; i < descriptions.count(); ++i)
    {
        const QDomElement entry = descriptions.item(i).toElement();
        if (entry.isNull())
            continue;
        const QString name = text(entry.childNodes(), "name");
        if (!byName.contains(name))
            byName.insert(name, entry);
    }
    return byName;
}
} // namespace

int read_unit_from_name(const QString& name)
{
    if (name.endsWith(QLatin1String("pixels"), Qt::CaseInsensitive))
        return 2;
    if (name.endsWith(QLatin1String("mm"), Qt::CaseInsensitive) || name.endsWith(QString::fromUtf8(u8"ミリ")))
        return 1;
    if (rx_unit_mm_lat.match(name).hasMatch() || rx_unit_mm_jp.match(name).hasMatch())
        return 1;
    return 0;
}

QRegularExpressionMatch perform_match(const QRegularExpression& pattern, const QString& name)
{
    // The Shift_JIS reading is made only when the name as it stands does not fit, and the captures
    // then refer to the converted text. The result may still be without a match, so callers test
    // hasMatch.
    const QRegularExpressionMatch match = pattern.match(name);
    return match.hasMatch() ? match : pattern.match(shiftJis(name));
}

void populate_from_match(const QRegularExpressionMatch& match, double& width, double& height, double& llx,
                         double& lly, double& urx, double& ury)
{
    // All six outputs are overwritten. Called with a failed match, it would set them to 0.
    width = match.captured(QStringLiteral("width")).toDouble();
    height = match.captured(QStringLiteral("height")).toDouble();
    llx = match.captured(QStringLiteral("llx")).toDouble();
    lly = match.captured(QStringLiteral("lly")).toDouble();
    urx = match.captured(QStringLiteral("urx")).toDouble();
    ury = match.captured(QStringLiteral("ury")).toDouble();
}

// For each paper the unit is taken from its media description name. Sizes and margins then come
// from the description entry of that name, or, when there is none, from the numbers written in the
// name itself, and finally from a default size.
MediaList read_from_media(const QDomNodeList& nodes)
{
    MediaList papers;
    const QDomNodeList media =
        pc3_implementation::get_element(nodes, kName, QStringLiteral("media")).childNodes();
    const QDomElement size = pc3_implementation::get_element(media, kName, QStringLiteral("size"));
    if (size.isNull())
        return papers;
    const QHash<QString, QDomElement> descriptions = descriptionsByName(
        pc3_implementation::get_element(media, kName, QStringLiteral("description")).childNodes());

    for (QDomElement child = size.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
    {
        const QDomNodeList values = child.childNodes();
        const QString canonical = text(values, "name");
        MediaInfo paper;
        paper.localName = text(values, "localized_name");
        const QString descriptionName = text(values, "media_description_name");
        int unit = unitOf(descriptionName);
        double width = 0, height = 0;

        const QDomElement description = descriptions.value(descriptionName);
        // An entry without children holds no sizes and is treated like a missing one, so the name
        // is parsed instead.
        if (!description.isNull() && description.hasChildNodes())
        {
            const QDomNodeList bounds = description.childNodes();
            width = number(bounds, "media_bounds_urx");
            height = number(bounds, "media_bounds_ury");
            const double larger = std::max(width, height);
            // A unit stated in the name takes precedence. Otherwise the longer edge suggests it:
            // 210 by 297 gives millimetres, 8.5 by 11 stays inches.
            if (unit == 0)
                unit = larger > 1200 ? 2 : larger > 50 ? 1 : 0;
            if (larger == 0)
                defaultSize(unit, width, height);
            paper.margins.left = number(bounds, "printable_bounds_llx");
            paper.margins.top = number(bounds, "printable_bounds_lly");
            paper.margins.right = std::fabs(width - number(bounds, "printable_bounds_urx"));
            paper.margins.bottom = std::fabs(height - number(bounds, "printable_bounds_ury"));
        }
        else
        {
            // Pixel papers and full-bleed papers keep the zero margins of a new MediaInfo,
            // whatever bounds their names state.
            bool noMargins =
                unit == 2 || descriptionName.contains(QLatin1String("full_bleed"), Qt::CaseInsensitive);
            double llx = 0, lly = 0, urx = 0, ury = 0;
            bool matched = false;
            // The forms that state printable bounds are tried first, and the first match ends the
            // search; the bare size is left for afterwards.
            for (const QRegularExpression* rx : {&rx_mm, &rx_mm_jp, &rx_pixels})
            {
                const QRegularExpressionMatch match = perform_match(*rx, descriptionName);
                if (match.hasMatch())
                {
                    populate_from_match(match, width, height, llx, lly, urx, ury);
                    matched = true;
                    break;
                }
            }
            if (!matched)
            {
                const QRegularExpressionMatch match = perform_match(rx_unit_implicit, descriptionName);
                if (match.hasMatch())
                {
                    width = match.captured(QStringLiteral("width")).toDouble();
                    height = match.captured(QStringLiteral("height")).toDouble();
                    // This form has no bounds, so urx and ury are still 0, and computing margins
                    // from them would make the right margin as wide as the paper.
                    noMargins = true;
                    unit = 1;
                }
                else
                {
                    defaultSize(unit, width, height);
                }
            }
            // A printable bound beyond the paper's edge shows that the size is in inches while the
            // bounds are in millimetres. With width 8.5 and urx 210 the width becomes 215.9, and
            // the right margin below 5.9. This must precede the margins; each direction is tested
            // by itself.
            if (urx > width)
                width *= 25.4;
            if (ury > height)
                height *= 25.4;
            if (!noMargins)
            {
                paper.margins.left = llx;
                paper.margins.top = lly;
                paper.margins.bottom = std::fabs(height - ury);
                paper.margins.right = std::fabs(width - urx);
            }
        }
        paper.size.set(width, height);
        paper.units = unit;
        // Here the canonical name decides, not the size as in the current paper of a
        // configuration.
        paper.filled = !canonical.isEmpty();
        // Starting values: the side-file import later assigns the number and the custom flag, and
        // clears show for hidden papers.
        paper.paperNumber = -1;
        paper.custom = false;
        paper.show = true;
        papers.append(MediaEntry(canonical, paper));
    }
    return papers;
}
