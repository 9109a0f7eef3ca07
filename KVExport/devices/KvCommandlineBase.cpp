/*
 * Runs a command-line request through hooks of a derived class: execute calls parse, then either
 * process_request or the help text. Messages may carry simple markup, which to_qout turns into
 * plain text.
 */
#include "KvCommandlineBase.h"

#include <QRegularExpression>

#include <cstdio>

CommandlineBase::CommandlineBase(const QStringList& arguments)
    : m_arguments(arguments), m_qout(stdout, QIODevice::ReadWrite)
{
}

CommandlineBase::CommandlineBase(const QStringList& arguments, QIODevice* output)
    : m_arguments(arguments), m_qout(output)
{
}

CommandlineBase::~CommandlineBase() = default;

void CommandlineBase::execute()
{
    if (parse())
        process_request();
    else
        to_qout(help());
}

QString CommandlineBase::help() const
{
    return QString();
}

void CommandlineBase::to_qout(const QString& text)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    QString plain = text;
    // The tags that mean a line break must be replaced before the general removal, which would
    // swallow them. "<p>Done</p>" becomes "Done" with one line end, and the write below adds the
    // empty line.
    plain.replace(QLatin1String("<hr/>"), QString(44, QLatin1Char('-')) + QLatin1Char('\n'),
                  Qt::CaseInsensitive);
    plain.replace(QLatin1String("<br/>"), QStringLiteral("\n"), Qt::CaseInsensitive);
    plain.replace(QLatin1String("</p>"), QStringLiteral("\n"), Qt::CaseInsensitive);
    plain.remove(tags);
    if (!plain.endsWith(QLatin1Char('\n')))
        plain += QLatin1Char('\n');
    m_qout << plain << '\n';
    m_qout.flush();
}
