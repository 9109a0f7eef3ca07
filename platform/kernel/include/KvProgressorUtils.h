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

// Something that reports to a progressor lent to it; no ownership is taken.
class Progressible
{
public:
    virtual ~Progressible();
    virtual Progressor* GetProgressor() const;
    virtual void SetProgressor(Progressor* progressor);

private:
    Progressor* m_progressor = nullptr;
};
} // namespace KvProgressorUtils
