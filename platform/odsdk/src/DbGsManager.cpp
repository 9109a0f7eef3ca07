/*
 * Builds the views that show a layout on a device and returns the helper that manages them. A
 * model layout gets one view of model space for each "*Active" record of the viewport table. A
 * paper layout gets an overall view of the sheet, then a view of model space for each other
 * viewport that is on. Both paths go through addViewFor, which creates, aims and fills a view
 * before the device receives it.
 */
#include "DbGsManager.h"

#include "AbstractViewPE.h"
#include "DbLayout.h"
#include "DbSymbolTable.h"
#include "DbViewport.h"

namespace
{

OdAbstractViewPEPtr viewProtocol()
{
    // The protocol extension registered for the OdGsView class; it knows how to aim a view from a
    // viewport record or entity.
    return OdAbstractViewPEPtr(
        static_cast<OdAbstractViewPE*>(OdGsView::desc()->getX(OdAbstractViewPE::desc()).get()));
}

// Makes a view for the viewport record, aims it as the record says, gives it the drawable
// and adds it to the device.
OdGsViewPtr addViewFor(OdGsDevice* pDevice, const OdDbObjectId& viewportId, long number,
                       const OdRxObject* pViewSource, OdGiDrawable* pShown, OdUInt32 flags)
{
    OdGsClientViewInfo info;
    info.viewportId = number;
    info.viewportObjectId = viewportId;
    info.viewportFlags = flags;
    OdGsViewPtr pView = pDevice->createView(&info);
    // A device that makes no view gives a null pointer, which is passed on with nothing added.
    if (pView.isNull())
        return pView;
    // Without a source the view is left unaimed, and the caller has to set it, as is done for a
    // sheet that has no overall viewport.
    if (pViewSource)
        viewProtocol()->setView(pView.get(), pViewSource);
    if (pShown)
        pView->add(pShown, nullptr);
    pDevice->addView(pView.get());
    return pView;
}

} // namespace

OdGsLayoutHelperPtr OdDbGsManager::setupLayoutViews(const OdDbObjectId& layoutId, OdGsDevice* pDevice,
                                                    OdGiContextForDbDatabase* pGiCtx)
{
    if (!pDevice)
        throw OdError(eNullPtr);
    OdDbLayoutPtr pLayout = OdDbLayout::cast(layoutId.safeOpenObject());
    if (pLayout.isNull())
        throw OdError(eNotThatKindOfClass);
    OdDbDatabase* pDb = layoutId.database();
    // A context that already has a database keeps it; one without gets the layout's.
    if (pGiCtx && !pGiCtx->database())
        pGiCtx->setDatabase(pDb, true);
    OdDbObjectPtr pModelSpace = pDb->getModelSpaceId().openObject();
    // The layout is the model's when its block is model space; the layout's name plays no part.
    const bool isModel = pLayout->getBlockTableRecordId() == pDb->getModelSpaceId();

    if (isModel)
    {
        OdGsLayoutHelperPtr pHelper = OdGsLayoutHelper::createObject();
        pHelper->init(pDevice, layoutId);
        // Every "*Active" record of the viewport table is a tiled viewport of the model.
        OdDbSymbolTablePtr pTable = OdDbSymbolTable::cast(pDb->getViewportTableId().openObject());
        // Numbers start at 2 here too, as 1 is used for the overall view of a paper layout.
        long number = 2;
        if (!pTable.isNull())
        {
            for (OdDbSymbolTableIteratorPtr it = pTable->newIterator(); !it->done(); it->step())
            {
                OdDbSymbolTableRecordPtr pRec = it->getRecord();
                if (pRec.isNull() || pRec->getName().iCompare(OD_T("*Active")) != 0)
                    continue;
                OdGsViewPtr pView = addViewFor(pDevice, it->getRecordId(), number++, pRec.get(),
                                               static_cast<OdGiDrawable*>(pModelSpace.get()), 0);
                // The first view is active until the record the layout names as active turns up.
                // If that is the second of three, the first view is set, the second replaces it
                // and the third changes nothing.
                if (pHelper->activeView() == nullptr || it->getRecordId() == pLayout->activeViewportId())
                    pHelper->setActiveView(pView.get());
            }
        }
        return pHelper;
    }

    OdGsPaperLayoutHelperPtr pHelper = OdGsPaperLayoutHelper::createObject();
    pHelper->init(pDevice, layoutId);
    OdDbObjectPtr pSheet = pLayout->getBlockTableRecordId().openObject();
    OdDbObjectIdArray viewportIds;
    pLayout->getViewportArray(viewportIds);
    // The first id of the viewport array, where getViewportArray puts viewport number 1 if there
    // is one.
    const OdDbObjectId overallId = pLayout->overallVportId();
    OdDbViewportPtr pOverall = OdDbViewport::cast(overallId.openObject());
    OdGsViewPtr pOverallView;
    if (!pOverall.isNull())
    {
        pOverallView =
            addViewFor(pDevice, overallId, 1, pOverall.get(), static_cast<OdGiDrawable*>(pSheet.get()), 0);
    }
    else
    {
        // Without an overall viewport the view shows the paper.
        double w = 0.0, h = 0.0;
        pLayout->getPlotPaperSize(w, h);
        // Written as a negation so that a NaN size takes the fallback as well as a zero or
        // negative one.
        if (!(w > 0.0 && h > 0.0))
        {
            w = 297.0;
            h = 210.0;
        }
        pOverallView =
            addViewFor(pDevice, OdDbObjectId(), 1, nullptr, static_cast<OdGiDrawable*>(pSheet.get()), 0);
        // Looks straight down at the middle of the paper with y up and the paper size as the
        // field. For 297 by 210 the eye is at (148.5, 105, 1) and the target at (148.5, 105, 0).
        if (!pOverallView.isNull())
            pOverallView->setView(OdGePoint3d(w / 2, h / 2, 1), OdGePoint3d(w / 2, h / 2, 0),
                                  OdGeVector3d::kYAxis, w, h);
    }
    pHelper->setOverallView(pOverallView.get());
    // The sheet is active at first; the viewports added below do not change that.
    pHelper->setActiveView(pOverallView.get());
    long number = 2;
    for (unsigned int i = 0; i < viewportIds.size(); ++i)
    {
        // The overall viewport already has its view of the sheet, so a second one showing model
        // space must not be made for it.
        if (viewportIds[i] == overallId)
            continue;
        OdDbViewportPtr pVp = OdDbViewport::cast(viewportIds[i].openObject());
        if (pVp.isNull() || !pVp->isOn())
            continue;
        addViewFor(pDevice, viewportIds[i], pVp->number() > 1 ? pVp->number() : number, pVp.get(),
                   static_cast<OdGiDrawable*>(pModelSpace.get()), OdGsClientViewInfo::kDependentViewport);
    }
    return pHelper;
}

OdGsLayoutHelperPtr OdDbGsManager::setupActiveLayoutViews(OdGsDevice* pDevice,
                                                          OdGiContextForDbDatabase* pGiCtx)
{
    // The context must bring its database here, since the current layout is looked up in it;
    // setupLayoutViews could otherwise fill it in from the layout.
    if (!pGiCtx || !pGiCtx->database())
        throw OdError(eNoDatabase);
    return setupLayoutViews(pGiCtx->database()->currentLayoutId(), pDevice, pGiCtx);
}
