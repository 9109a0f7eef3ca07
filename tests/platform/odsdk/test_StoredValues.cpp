#include "DbBlockReference.h"
#include "DbCurves.h"
#include "DbText.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

bool sameBits(const OdGeVector3d& a, const OdGeVector3d& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

// Normals are stored as shared copies; each reads back bit for bit, also through a copy.
TEST(StoredValuesTest, EveryNormalReadsBackExactlyAsStored) {
  const OdGeVector3d normals[] = {OdGeVector3d::kZAxis,         OdGeVector3d(0, 0, -1),
                                  OdGeVector3d(-0.0, 0.0, 1.0), OdGeVector3d(0.6, 0, 0.8),
                                  OdGeVector3d(0, 0, 1 + 1e-15), OdGeVector3d(0.6, 0, 0.8),
                                  OdGeVector3d::kZAxis};
  OdDbPolylinePtr pReused = OdDbPolyline::createObject();  // set again and again
  for (const OdGeVector3d& normal : normals) {
    OdDbArcPtr pArc = OdDbArc::createObject();
    pArc->setNormal(normal);
    OdDbTextPtr pText = OdDbText::createObject();
    pText->setNormal(normal);
    OdDbBlockReferencePtr pInsert = OdDbBlockReference::createObject();
    pInsert->setNormal(normal);
    OdDbArcPtr pCopy = OdDbArc::createObject();
    pCopy->copyFrom(pArc);
    pReused->setNormal(normal);
    EXPECT_TRUE(sameBits(pReused->normal(), normal)) << normal.x << " " << normal.z;
    EXPECT_TRUE(sameBits(pArc->normal(), normal)) << normal.x << " " << normal.z;
    EXPECT_TRUE(sameBits(pText->normal(), normal)) << normal.x << " " << normal.z;
    EXPECT_TRUE(sameBits(pInsert->normal(), normal)) << normal.x << " " << normal.z;
    EXPECT_TRUE(sameBits(pCopy->normal(), normal)) << normal.x << " " << normal.z;
  }
  EXPECT_TRUE(sameBits(OdDbLine::createObject()->normal(), OdGeVector3d::kZAxis));
}

// The thickness of curves, kept apart from the object like the normal, reads back bit for
// bit whatever else the object holds.
TEST(StoredValuesTest, ThicknessReadsBackExactlyBesideTheNormal) {
  const double thicknesses[] = {0.0, -0.0, 2.5, 1e-300, 0.0};
  OdDbLinePtr pLine = OdDbLine::createObject();
  OdDbCirclePtr pCircle = OdDbCircle::createObject();
  OdDbPolylinePtr pPolyline = OdDbPolyline::createObject();
  pPolyline->setNormal(OdGeVector3d(0, 0, -1));
  for (double thickness : thicknesses) {
    pLine->setThickness(thickness);
    pCircle->setThickness(thickness);
    pPolyline->setThickness(thickness);
    OdDbLinePtr pCopy = OdDbLine::createObject();
    pCopy->copyFrom(pLine);
    for (double read : {pLine->thickness(), pCircle->thickness(), pPolyline->thickness(), pCopy->thickness()})
      EXPECT_EQ(std::memcmp(&read, &thickness, sizeof(double)), 0) << thickness;
    EXPECT_TRUE(sameBits(pLine->normal(), OdGeVector3d::kZAxis));
    EXPECT_TRUE(sameBits(pPolyline->normal(), OdGeVector3d(0, 0, -1)));
  }
}

// The linetype scale, kept with the other rarely set values, reads back bit for bit beside
// them, through a copy too, and back at 1 after being set elsewhere.
TEST(StoredValuesTest, LinetypeScaleReadsBackExactlyBesideTheOtherRareValues) {
  const double scales[] = {1.0, 0.25, -0.0, 1e-300, 1.0, 3.0};
  OdDbLinePtr pLine = OdDbLine::createObject();
  pLine->setThickness(2.5);
  OdDbTextPtr pText = OdDbText::createObject();
  OdDbCirclePtr pCircle = OdDbCircle::createObject();
  pCircle->setNormal(OdGeVector3d(0, 0, -1));
  for (double scale : scales) {
    for (OdDbEntity* pEntity : {static_cast<OdDbEntity*>(pLine.get()), static_cast<OdDbEntity*>(pText.get()),
                                static_cast<OdDbEntity*>(pCircle.get())})
      pEntity->setLinetypeScale(scale);
    OdDbLinePtr pCopy = OdDbLine::createObject();
    pCopy->copyFrom(pLine);
    for (double read : {pLine->linetypeScale(), pText->linetypeScale(), pCircle->linetypeScale(), pCopy->linetypeScale()})
      EXPECT_EQ(std::memcmp(&read, &scale, sizeof(double)), 0) << scale;
    EXPECT_EQ(pCopy->thickness(), 2.5);
    EXPECT_TRUE(sameBits(pCircle->normal(), OdGeVector3d(0, 0, -1)));
  }
  EXPECT_EQ(OdDbLine::createObject()->linetypeScale(), 1.0);
}

}  // namespace
