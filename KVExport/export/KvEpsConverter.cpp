/*
 * Runs Ghostscript inside the process for one page and reports its result. The arguments are built
 * first, then a lock is held while an instance is created, configured, run, closed and deleted,
 * and its messages end up in the error text.
 */
#include "KvEpsConverter.h"

#include <ghostscript/iapi.h>
#include <ghostscript/ierrors.h>

#include <QByteArray>
#include <QDir>
#include <QList>

#include <mutex>
#include <vector>

namespace
{
// Ghostscript's standard streams: no input, its messages kept for the error text.
int GSDLLCALL noInput(void*, char*, int)
{
    return 0;
}

// The handle is the QByteArray given to gsapi_new_instance. Returning the full length tells
// Ghostscript that everything was taken.
int GSDLLCALL keepOutput(void* handle, const char* text, int length)
{
    static_cast<QByteArray*>(handle)->append(text, length);
    return length;
}

std::mutex& ghostscriptMutex()
{
    static std::mutex mutex;
    return mutex;
}
} // namespace

namespace KvEpsConverter
{
bool pdfToEps(const QString& pdfPath, const QString& epsPath, QString* error)
{
    // In an output file name "%" starts a page-number template; "%%" is a plain "%".
    QString output = QDir::toNativeSeparators(epsPath);
    output.replace('%', QStringLiteral("%%"));
    const QList<QByteArray> args = {
        "kvexport",
        "-q",
        "-dSAFER",
        "-dBATCH",
        "-dNOPAUSE",
        "-dFirstPage=1",
        "-dLastPage=1",
        "-sDEVICE=eps2write",
        "-sOutputFile=" + output.toUtf8(),
        "-f",
        QDir::toNativeSeparators(pdfPath).toUtf8(),
    };
    // These pointers lead into the byte arrays of args, which must stay alive and unchanged until
    // the run is over.
    std::vector<char*> argv;
    for (const QByteArray& arg : args)
        argv.push_back(const_cast<char*>(arg.constData()));

    std::lock_guard<std::mutex> lock(ghostscriptMutex());
    QByteArray messages;
    void* instance = nullptr;
    int code = gsapi_new_instance(&instance, &messages);
    if (code < 0)
    {
        if (error)
            *error = QStringLiteral("Ghostscript cannot be started (%1).").arg(code);
        return false;
    }
    gsapi_set_stdio(instance, noInput, keepOutput, keepOutput);
    // Must come before the arguments are passed, since both paths are UTF-8.
    code = gsapi_set_arg_encoding(instance, GS_ARG_ENCODING_UTF8);
    if (code == 0)
        code = gsapi_init_with_args(instance, static_cast<int>(argv.size()), argv.data());
    // Closing can fail too, so after a normal run, or one ended by quit, its code decides. An
    // earlier real error keeps its own code.
    const int exitCode = gsapi_exit(instance);
    if (code == 0 || code == gs_error_Quit)
        code = exitCode;
    gsapi_delete_instance(instance);
    if (code != 0 && error)
        *error = QStringLiteral("Ghostscript failed (%1): %2")
                     .arg(code)
                     .arg(QString::fromUtf8(messages).trimmed());
    return code == 0;
}
} // namespace KvEpsConverter
