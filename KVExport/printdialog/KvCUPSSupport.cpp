/*
 * Loads CUPS at run time and wraps the calls that a print dialog needs around one list of
 * destinations and one open PPD. Entry points first go through ensureResolved, which fills the
 * file-local function pointers once; everything after that calls CUPS through those pointers. A
 * connection then fetches its own destination list, and setCurrentPrinter opens the PPD on which
 * marking, option lookup and the page rectangles work. Marks live only in that open PPD until
 * saveOptions writes chosen values back to the destinations.
 */
#include "KvCUPSSupport.h"

#include "KvCUPSSupportTestSupport.h"

#include <QByteArray>
#include <QLibrary>
#include <QTextCodec>

#include <cups/cups.h>
#include <cups/language.h>
#include <cups/ppd.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace
{
using CupsGetDests = int (*)(cups_dest_t** dests);
using CupsFreeDests = void (*)(int numDests, cups_dest_t* dests);
using CupsGetPPD = const char* (*)(const char* printer);
using CupsLangGet = cups_lang_t* (*)(const char* language);
using CupsLangEncoding = const char* (*)(cups_lang_t* language);
using PpdOpenFile = ppd_file_t* (*)(const char* filename);
using PpdMarkDefaults = void (*)(ppd_file_t* ppd);
using PpdClose = void (*)(ppd_file_t* ppd);
using CupsMarkOptions = int (*)(ppd_file_t* ppd, int numOptions, cups_option_t* options);
using PpdMarkOption = int (*)(ppd_file_t* ppd, const char* keyword, const char* option);
using CupsFreeOptions = void (*)(int numOptions, cups_option_t* options);
using CupsSetDests = void (*)(int numDests, cups_dest_t* dests);
using CupsAddOption = int (*)(const char* name, const char* value, int numOptions, cups_option_t** options);
using CupsTempFd = int (*)(char* filename, int length);
using CupsPrintFile = int (*)(const char* printer, const char* filename, const char* title, int numOptions,
                              cups_option_t* options);

// Set once on first use, never reset (except by the test control). The functions are
// resolved under the lock, and cupsLoaded is set after them: a thread that reads it true
// sees them all. Connections are then made on any thread (a preview render asks a system
// printer's PPD on its own thread).
std::atomic<bool> cupsLoaded{false};
// Serializes resolving only; the resolved pointers are read without it, once cupsLoaded has been
// seen true.
std::mutex resolveLock;
// The count taken at load time. Each connection asks for its own list again, but isAvailable keeps
// judging by this number.
int qt_cups_num_printers = 0;
QString cupsLibraryName = QStringLiteral("cups");

// Each stays null when the library or that symbol is not found, so a null test tells whether the
// call can be made.
CupsGetDests _cupsGetDests = nullptr;
CupsFreeDests _cupsFreeDests = nullptr;
CupsGetPPD _cupsGetPPD = nullptr;
CupsLangGet _cupsLangGet = nullptr;
CupsLangEncoding _cupsLangEncoding = nullptr;
PpdOpenFile _ppdOpenFile = nullptr;
PpdMarkDefaults _ppdMarkDefaults = nullptr;
PpdClose _ppdClose = nullptr;
CupsMarkOptions _cupsMarkOptions = nullptr;
PpdMarkOption _ppdMarkOption = nullptr;
CupsFreeOptions _cupsFreeOptions = nullptr;
CupsSetDests _cupsSetDests = nullptr;
CupsAddOption _cupsAddOption = nullptr;
CupsTempFd _cupsTempFd = nullptr;
CupsPrintFile _cupsPrintFile = nullptr;

template <typename Function> void resolve(QLibrary& library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(library.resolve(name));
}

// Must be called with resolveLock held, since it writes the plain pointers and the printer count.
void resolveCups()
{
    // The library stays loaded for the life of the process.
    static QLibrary* library = nullptr;
    // Deleting a QLibrary object does not unload the library itself; only an explicit unload
    // would.
    delete library;
    library = new QLibrary(cupsLibraryName, 2);
    if (library->load())
    {
        resolve(*library, "cupsGetDests", _cupsGetDests);
        resolve(*library, "cupsFreeDests", _cupsFreeDests);
        resolve(*library, "cupsGetPPD", _cupsGetPPD);
        resolve(*library, "cupsLangGet", _cupsLangGet);
        resolve(*library, "cupsLangEncoding", _cupsLangEncoding);
        resolve(*library, "ppdOpenFile", _ppdOpenFile);
        resolve(*library, "ppdMarkDefaults", _ppdMarkDefaults);
        resolve(*library, "ppdClose", _ppdClose);
        resolve(*library, "cupsMarkOptions", _cupsMarkOptions);
        resolve(*library, "ppdMarkOption", _ppdMarkOption);
        resolve(*library, "cupsFreeOptions", _cupsFreeOptions);
        resolve(*library, "cupsSetDests", _cupsSetDests);
        resolve(*library, "cupsAddOption", _cupsAddOption);
        resolve(*library, "cupsTempFd", _cupsTempFd);
        resolve(*library, "cupsPrintFile", _cupsPrintFile);
        if (_cupsGetDests && _cupsFreeDests)
        {
            // This list is fetched just to be counted, and is given back to CUPS at once.
            cups_dest_t* printers = nullptr;
            const int count = _cupsGetDests(&printers);
            _cupsFreeDests(count, printers);
            qt_cups_num_printers = count;
        }
    }
    // Set even when loading failed, so a machine without CUPS tries only once. The release store
    // pairs with the acquire load in ensureResolved and makes the pointers written above visible
    // there.
    cupsLoaded.store(true, std::memory_order_release);
}

void ensureResolved()
{
    if (cupsLoaded.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(resolveLock);
    // A second thread may have waited on the lock while the first one resolved, so the flag is
    // tested again. Relaxed order is enough here because the mutex already orders the writes.
    if (!cupsLoaded.load(std::memory_order_relaxed))
        resolveCups();
}

int roundPoints(float value)
{
    return static_cast<int>(std::floor(value + 0.5f));
}

} // namespace

namespace KvCupsTest
{
// No other thread may use CUPS while this runs, because the pointers are read elsewhere without
// the lock.
void reloadLibrary(const QString& name)
{
    std::lock_guard<std::mutex> lock(resolveLock);
    cupsLibraryName = name;
    cupsLoaded.store(false);
    qt_cups_num_printers = 0;
    // resolveCups leaves the pointers alone when the library does not load, so they are cleared
    // here; otherwise the old functions would still look available.
    _cupsGetDests = nullptr;
    _cupsFreeDests = nullptr;
    _cupsGetPPD = nullptr;
    _cupsLangGet = nullptr;
    _cupsLangEncoding = nullptr;
    _ppdOpenFile = nullptr;
    _ppdMarkDefaults = nullptr;
    _ppdClose = nullptr;
    _cupsMarkOptions = nullptr;
    _ppdMarkOption = nullptr;
    _cupsFreeOptions = nullptr;
    _cupsSetDests = nullptr;
    _cupsAddOption = nullptr;
    _cupsTempFd = nullptr;
    _cupsPrintFile = nullptr;
    // Called directly, not through ensureResolved, which would try to take the lock already held
    // here.
    resolveCups();
}
} // namespace KvCupsTest

namespace KvCups
{
const ppd_choice_s* currentChoice(const ppd_option_s* option)
{
    if (!option)
        return nullptr;
    const ppd_choice_t* marked = nullptr;
    // Used when nothing is marked. With choices A, B, C, default A and only C marked, the result
    // is C; with no mark it is A.
    const ppd_choice_t* byDefault = nullptr;
    for (int c = 0; c < option->num_choices; ++c)
    {
        const ppd_choice_t& choice = option->choices[c];
        if (choice.marked)
            marked = &choice;
        if (!byDefault && std::strcmp(choice.choice, option->defchoice) == 0)
            byDefault = &choice;
    }
    return marked ? marked : byDefault;
}

// The temporary file and printing functions are not part of this test; tempFd and printFile each
// check their own pointer.
bool QCUPSSupport::isAvailable()
{
    ensureResolved();
    return _cupsGetDests && _cupsFreeDests && _cupsGetPPD && _cupsLangGet && _cupsLangEncoding &&
           _ppdOpenFile && _ppdMarkDefaults && _ppdClose && _cupsMarkOptions && _ppdMarkOption &&
           _cupsFreeOptions && _cupsSetDests && _cupsAddOption && qt_cups_num_printers > 0;
}

// Without CUPS the connection stays empty: no printers, no PPD and no codec, and the index checks
// in the other methods then turn every index away.
QCUPSSupport::QCUPSSupport()
{
    ensureResolved();
    if (!isAvailable())
        return;
    // Has to come before setCurrentPrinter, which checks the index against this count.
    m_printerCount = _cupsGetDests(&m_printers);
    // When no destination is flagged as default, the index stays 0 but no PPD is opened until
    // setCurrentPrinter is called.
    for (int i = 0; i < m_printerCount; ++i)
        if (m_printers[i].is_default)
        {
            setCurrentPrinter(i);
            break;
        }
    // The encoding of the current locale's CUPS language selects the codec for unicodeString; an
    // encoding unknown to Qt falls back to the locale's codec.
    const char* encoding = _cupsLangEncoding(_cupsLangGet(nullptr));
    m_codec = encoding ? QTextCodec::codecForName(encoding) : nullptr;
    if (!m_codec)
        m_codec = QTextCodec::codecForLocale();
}

QCUPSSupport::~QCUPSSupport()
{
    // The function pointers are tested as well, since reloadLibrary may have cleared them during
    // the connection's life.
    if (m_currentPPD && _ppdClose)
        _ppdClose(m_currentPPD);
    if (m_printerCount && _cupsFreeDests)
        _cupsFreeDests(m_printerCount, m_printers);
}

const ppd_file_s* QCUPSSupport::setCurrentPrinter(int index)
{
    if (index < 0 || index >= m_printerCount)
        return nullptr;
    // The index changes before the PPD is fetched, so a printer without a PPD still becomes the
    // current one and its saved options can be read.
    m_currentPrinterIndex = index;
    if (m_currentPPD)
        _ppdClose(m_currentPPD);
    m_currentPPD = nullptr;
    // It points into the PPD just closed, so it is cleared with it and looked up anew below.
    m_pageSizes = nullptr;

    const char* ppdFile = _cupsGetPPD(m_printers[index].name);
    if (!ppdFile)
        return nullptr;
    // CUPS hands out the PPD as a file name; the file is parsed into memory here, which is why it
    // can be deleted right after.
    m_currentPPD = _ppdOpenFile(ppdFile);
    ::unlink(ppdFile);
    if (m_currentPPD)
    {
        // Defaults go first because marking them resets the marks; the destination's saved options
        // then override them.
        _ppdMarkDefaults(m_currentPPD);
        _cupsMarkOptions(m_currentPPD, m_printers[index].num_options, m_printers[index].options);
        m_pageSizes = ppdOption("PageSize");
    }
    return m_currentPPD;
}

// Subgroups are not searched, although options() does collect from them. The result points into
// the current PPD and lives only as long as it does.
const ppd_option_s* QCUPSSupport::ppdOption(const char* key) const
{
    if (!m_currentPPD || !key)
        return nullptr;
    for (int g = 0; g < m_currentPPD->num_groups; ++g)
    {
        const ppd_group_t& group = m_currentPPD->groups[g];
        for (int o = 0; o < group.num_options; ++o)
            if (std::strcmp(group.options[o].keyword, key) == 0)
                return &group.options[o];
    }
    return nullptr;
}

// The result points into the destination's option array, which saveOptions frees and replaces, so
// it must not be kept across that call.
const cups_option_s* QCUPSSupport::printerOption(const QString& key) const
{
    if (m_currentPrinterIndex < 0 || m_currentPrinterIndex >= m_printerCount)
        return nullptr;
    const cups_dest_t& dest = m_printers[m_currentPrinterIndex];
    for (int i = 0; i < dest.num_options; ++i)
        if (QLatin1String(dest.options[i].name) == key)
            return &dest.options[i];
    return nullptr;
}

// Changes the marks in the open PPD only, which options() and currentChoice then see; the saved
// options stay as they were.
int QCUPSSupport::markOption(const char* name, const char* value)
{
    if (!m_currentPPD || !_ppdMarkOption)
        return -1;
    return _ppdMarkOption(m_currentPPD, name, value);
}

// A listed option without a pair in markedOptions loses its saved value. With saved Duplex and
// PageSize, only PageSize listed and the pair PageSize, A4 given, the result is the old Duplex and
// PageSize A4.
void QCUPSSupport::saveOptions(const QList<const ppd_option_s*>& options,
                               const QList<const char*>& markedOptions)
{
    if (m_currentPrinterIndex < 0 || m_currentPrinterIndex >= m_printerCount || !_cupsAddOption ||
        !_cupsFreeOptions || !_cupsSetDests)
        return;
    cups_dest_t& dest = m_printers[m_currentPrinterIndex];
    cups_option_t* kept = nullptr;
    int keptCount = 0;
    for (int i = 0; i < dest.num_options; ++i)
    {
        bool listed = false;
        for (const ppd_option_s* option : options)
            if (option && std::strcmp(option->keyword, dest.options[i].name) == 0)
                listed = true;
        if (!listed)
            keptCount = _cupsAddOption(dest.options[i].name, dest.options[i].value, keptCount, &kept);
    }
    // Freed only after the loop above, which reads names and values from the old array.
    _cupsFreeOptions(dest.num_options, dest.options);
    // Names sit at even positions and values after them; a last name without a value is ignored.
    for (int i = 0; i + 1 < markedOptions.size(); i += 2)
        keptCount = _cupsAddOption(markedOptions.at(i), markedOptions.at(i + 1), keptCount, &kept);
    // The destination takes over the new array, which is released with the destination list in the
    // destructor.
    dest.num_options = keptCount;
    dest.options = kept;
    _cupsSetDests(m_printerCount, m_printers);
}

namespace
{
// Names are compared exactly, including case. A null PPD or name finds nothing, which lets both
// rectangle methods run without a current PPD.
const ppd_size_t* findSize(const ppd_file_t* ppd, const char* name)
{
    if (!ppd || !name)
        return nullptr;
    for (int i = 0; i < ppd->num_sizes; ++i)
        if (std::strcmp(ppd->sizes[i].name, name) == 0)
            return &ppd->sizes[i];
    return nullptr;
}
} // namespace

QRect QCUPSSupport::paperRect(const char* choice) const
{
    const ppd_size_t* size = findSize(m_currentPPD, choice);
    return size ? QRect(0, 0, roundPoints(size->width), roundPoints(size->length)) : QRect();
}

QRect QCUPSSupport::pageRect(const char* choice) const
{
    const ppd_size_t* size = findSize(m_currentPPD, choice);
    if (!size)
        return QRect();
    // PPD coordinates run upwards from the bottom edge, so y is the distance from the paper's top.
    // For a 612 by 792 sheet with left 18, bottom 36, right 594 and top 756, the result is x 18, y
    // 36, width 576 and height 720.
    return QRect(roundPoints(size->left), roundPoints(size->length - size->top),
                 roundPoints(size->right - size->left), roundPoints(size->top - size->bottom));
}

QStringList QCUPSSupport::options() const
{
    QStringList list;
    if (m_currentPPD)
        collectMarkedOptions(list);
    return list;
}

// Without a group it walks the whole PPD, and needs m_currentPPD to be set; with one it handles
// only that group's direct subgroups. Options of the subgroups therefore precede the group's own
// in the list.
void QCUPSSupport::collectMarkedOptions(QStringList& list, const ppd_group_s* group) const
{
    if (!group)
    {
        for (int g = 0; g < m_currentPPD->num_groups; ++g)
        {
            collectMarkedOptions(list, &m_currentPPD->groups[g]);
            collectMarkedOptionsHelper(list, &m_currentPPD->groups[g]);
        }
        return;
    }
    for (int s = 0; s < group->num_subgroups; ++s)
        collectMarkedOptionsHelper(list, &group->subgroups[s]);
}

void QCUPSSupport::collectMarkedOptionsHelper(QStringList& list, const ppd_group_s* group) const
{
    for (int o = 0; o < group->num_options; ++o)
    {
        const ppd_option_t& option = group->options[o];
        // An option marked with its default adds nothing. Duplex with default None and
        // DuplexNoTumble marked adds the two strings Duplex and DuplexNoTumble.
        for (int c = 0; c < option.num_choices; ++c)
            if (option.choices[c].marked && std::strcmp(option.choices[c].choice, option.defchoice) != 0)
                list << QString::fromLocal8Bit(option.keyword)
                     << QString::fromLocal8Bit(option.choices[c].choice);
    }
}

bool QCUPSSupport::printerHasPPD(const char* printerName)
{
    if (!isAvailable() || !printerName)
        return false;
    // Asking for the PPD leaves a file behind, so it is deleted even though only its existence
    // matters here.
    const char* ppdFile = _cupsGetPPD(printerName);
    if (ppdFile)
        ::unlink(ppdFile);
    return ppdFile != nullptr;
}

// Falls back to the local 8-bit encoding when the connection has no codec, as when CUPS was not
// available at construction.
QString QCUPSSupport::unicodeString(const char* text) const
{
    if (!text)
        return QString();
    return m_codec ? m_codec->toUnicode(text) : QString::fromLocal8Bit(text);
}

// The descriptor comes back open, so the caller has to close it and remove the file.
QPair<int, QString> QCUPSSupport::tempFd()
{
    ensureResolved();
    if (!_cupsTempFd)
        return qMakePair(-1, QString());
    char filename[512];
    filename[0] = '\0';
    const int fd = _cupsTempFd(filename, sizeof filename);
    return qMakePair(fd, fd < 0 ? QString() : QString::fromLocal8Bit(filename));
}

int QCUPSSupport::printFile(const char* printerName, const char* filename, const char* title, int numOptions,
                            cups_option_s* options)
{
    ensureResolved();
    if (!_cupsPrintFile || !printerName || !filename)
        return 0;
    return _cupsPrintFile(printerName, filename, title, numOptions, options);
}
} // namespace KvCups
