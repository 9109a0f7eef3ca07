#ifndef KV_COMMANDLINE_BASE_H
#define KV_COMMANDLINE_BASE_H

#include "KvExportDefs.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

class QIODevice;

// A command-line front end: the program's arguments, a parser, the request it runs and the
// text it writes to the standard output.
class KVEXPORT_API CommandlineBase
{
public:
    explicit CommandlineBase(const QStringList& arguments);
    // Writes to the device instead of the standard output (no ownership taken).
    CommandlineBase(const QStringList& arguments, QIODevice* output);
    virtual ~CommandlineBase();

    // Runs the request when the arguments parse, else shows the help.
    void execute();

    virtual bool parse() = 0;
    virtual void process_request() = 0;
    virtual QString help() const;
    // Writes one message as plain text: "<hr/>" becomes a line of dashes, "<br/>" and "</p>"
    // line ends, other tags are dropped; the message ends with a line end and an empty line.
    virtual void to_qout(const QString& text);

protected:
    const QStringList& arguments() const { return m_arguments; }

private:
    QStringList m_arguments;
    QTextStream m_qout;
};

#endif
