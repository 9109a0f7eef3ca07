/*
 * Stores a borrowed progressor pointer; replacing it deletes nothing, so the caller manages the
 * progressor's lifetime.
 */
#include "KvProgressorUtils.h"

namespace KvProgressorUtils
{
Progressor::~Progressor() = default;

Progressible::~Progressible() = default;

Progressor* Progressible::GetProgressor() const
{
    return m_progressor;
}

void Progressible::SetProgressor(Progressor* progressor)
{
    m_progressor = progressor;
}
} // namespace KvProgressorUtils
