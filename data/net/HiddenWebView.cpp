/*
 * Keeps one process-wide factory for hidden views: SetMaker replaces it, and Make calls it or
 * answers null without one.
 */
#include "data/net/HiddenWebView.h"

namespace {

HiddenWebView::Maker &InstalledMaker()
{
    static HiddenWebView::Maker maker;
    return maker;
}

} // namespace

void HiddenWebView::SetMaker(Maker maker)
{
    InstalledMaker() = std::move(maker);
}

std::unique_ptr<HiddenWebView> HiddenWebView::Make()
{
    const Maker &maker = InstalledMaker();
    return maker ? maker() : nullptr;
}
