/*
 * Draws the visible views of a list one after another, each through a context made by its own
 * device for that view alone. The context is set up from the view, adjusted by the device and
 * opened before anything is drawn, then closed and given back. A requested cancel leaves by
 * exception, so the views after it are not drawn.
 */
#include "KvUpdateViews.h"

#include "KvDevicePlotFlagSetter.h"
#include "KvGsMetafileContext.h"
#include "KvVectorizeDevice.h"
#include "KvViewDrawInfo.h"

#include "EdCancel.h"

#include <memory>

namespace
{
// Gives a context back to its device on every way out.
struct ContextOwner
{
    CKvVectorizeDevice* device;
    CKvViewDrawContext* context;
    ~ContextOwner()
    {
        if (context)
            device->DestroyDrawContext(context);
    }
};
} // namespace

void UpdateViews(KvProgressorUtils::Progressor* progressor, CKvDatabase*, const OdDbObjectId&, CKvView*,
                 const OdArray<OdSmartPtr<CKvViewImpl>>& views)
{
    // The list may change while views are drawn (a device reacting to notices): walk a copy.
    const OdArray<OdSmartPtr<CKvViewImpl>> list = views;
    for (const OdSmartPtr<CKvViewImpl>& view : list)
    {
        if (view.isNull() || !view->isVisible())
            continue;
        CKvVectorizeDevice* device = view->GetKvDevice();
        if (!device)
            continue;
        volatile bool* abortFlag = CKvDevicePlotFlagSetter::GetAbortFlag(device);
        if (CKvDevicePlotFlagSetter::IsAbortRequested(device))
            throw OdEdCancel();
        // Owned from the moment it is made: the context goes back at the end of each pass and also
        // when OdEdCancel is thrown, in which case EndUpdate is not reached.
        ContextOwner owner{device, device->CreateDrawContext(0, nullptr, 2)};
        if (!owner.context)
            continue;
        CKvViewDrawInfo drawInfo;
        drawInfo.InitializeFromView(view.get(), device);
        device->AdjustBeforeUpdate(*owner.context, drawInfo, *view);
        owner.context->BeginUpdate(drawInfo);
        // A metafile context draws the whole view itself and is given the abort flag to watch; for
        // other contexts the flag is checked here before each drawable.
        if (CKvGsMetafileContext* metafile = dynamic_cast<CKvGsMetafileContext*>(owner.context))
            metafile->DrawView(abortFlag, progressor);
        else
            for (const OdGiDrawablePtr& d : view->drawables())
            {
                if (CKvDevicePlotFlagSetter::IsAbortRequested(device))
                    throw OdEdCancel();
                owner.context->DrawObject(d.get());
            }
        owner.context->EndUpdate();
    }
}
