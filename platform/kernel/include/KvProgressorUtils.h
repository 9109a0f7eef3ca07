#pragma once

#include "KvString.h"

namespace KvProgressorUtils
{
// Shows the progress of a long operation and tells whether the user cancelled it.
class Progressor
{
public:
    virtual ~Progressor();
    virtual void setRange(int min, int max) = 0;
    virtual void setValue(int value) = 0;
    virtual void setText(const CKvString& text) = 0;
    virtual bool isCancelled() const = 0;
};

// Something that reports to a progressor lent to it; no ownership is taken. A mix-in
// without virtual operations, so that it adds no slots to the virtual table of the class
// that it is a base of.
class Progressible
{
public:
    Progressor* GetProgressor() const;
    void SetProgressor(Progressor* progressor);

protected:
    ~Progressible();

private:
    Progressor* m_progressor = nullptr;
};
} // namespace KvProgressorUtils
