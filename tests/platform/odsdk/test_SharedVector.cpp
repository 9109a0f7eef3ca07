/*
 * Checks that a normal set on an arc, a text and a block reference, or carried over by copyFrom,
 * comes back with the same bits, and that a new line starts with the Z axis.
 */
#include "DbBlockReference.h"
#include "DbCurves.h"
#include "DbText.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

bool sameBits(const OdGeVector3d& a, const OdGeVector3d& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

// Normals are stored as shared copies; each reads back bit for bit, also through a copy.
TEST(SharedNormalTest, EveryNormalReadsBackExactlyAsStored) {
  // The third entry equals the Z axis under == and differs only in a sign bit, and 1 + 1e-15 is
  // within any usual tolerance, so sharing by value would return the wrong bits. The repeated
  // (0.6, 0, 0.8) meets an equal normal set before.
  const OdGeVector3d normals[] = {OdGeVector3d::kZAxis,         OdGeVector3d(0, 0, -1),
                                  OdGeVector3d(-0.0, 0.0, 1.0), OdGeVector3d(0.6, 0, 0.8),
                                  OdGeVector3d(0, 0, 1 + 1e-15), OdGeVector3d(0.6, 0, 0.8)};
  for (const OdGeVector3d& normal : normals) {
    OdDbArcPtr pArc = OdDbArc::createObject();
    pArc->setNormal(normal);
    OdDbTextPtr pText = OdDbText::createObject();
    pText->setNormal(normal);
    OdDbBlockReferencePtr pInsert = OdDbBlockReference::createObject();
    pInsert->setNormal(normal);
    OdDbArcPtr pCopy = OdDbArc::createObject();
    pCopy->copyFrom(pArc);
    EXPECT_TRUE(sameBits(pArc->normal(), normal)) << normal.x << " " << normal.z;
    EXPECT_TRUE(sameBits(pText->normal(), normal)) << normal.x << " " << normal.z;
    EXPECT_TRUE(sameBits(pInsert->normal(), normal)) << normal.x << " " << normal.z;
    EXPECT_TRUE(sameBits(pCopy->normal(), normal)) << normal.x << " " << normal.z;
  }
  EXPECT_TRUE(sameBits(OdDbLine::createObject()->normal(), OdGeVector3d::kZAxis));
}

}  // namespace
