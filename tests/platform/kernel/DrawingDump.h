#pragma once

// A drawing database as text, one line per record, entity, layout and setting with every
// property the drawing reader sets: two databases are the same drawing when their texts
// are equal. Numbers are written exactly (17 digits), references by the handle of what they
// name, so that the lines show where two drawings differ.

#include <string>

class OdDbDatabase;

namespace KvTest
{
std::string dumpDrawing(OdDbDatabase* pDb);
} // namespace KvTest
