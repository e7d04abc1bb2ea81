// The kit's public functions, each handing over to the plug-in's Kit.
#include "Kit.h"
#include "XPMPMultiplayer.h"

using XPMP2::Kit;

namespace {

// The returned texts stay valid until the same function is called again.
const char* Keep(std::string& store, std::string text)
{
    // Overwrites the text handed out before, so a caller that needs an older result must copy it.
    store = std::move(text);
    return store.c_str();
}

}  // namespace

const char* XPMPMultiplayerInit(const char* inPluginName, const char* resourceDir,
                                XPMPIntPrefsFuncTy inIntPrefsFunc, const char* inDefaultICAO,
                                const char* inPluginLogAcronym)
{
    // Each function has a static of its own, so this text survives a later XPMPLoadCSLPackage
    // call.
    static std::string text;
    return Keep(text, Kit::Instance().init(inPluginName, resourceDir, inIntPrefsFunc, inDefaultICAO,
                                           inPluginLogAcronym));
}

void XPMPMultiplayerCleanup()
{
    Kit::Instance().cleanup();
}

const char* XPMPLoadCSLPackage(const char* inCSLFolder)
{
    static std::string text;
    return Keep(text, Kit::Instance().loadCslPackage(inCSLFolder));
}

int XPMPGetNumberOfInstalledModels()
{
    return static_cast<int>(Kit::Instance().models().size());
}

void XPMPGetModelInfo2(int inIdx, std::string& outModelName, std::string& outIcao,
                       std::string& outAirline, std::string& outLivery)
{
    const auto& models = Kit::Instance().models();
    // With three models, 0 to 2 are valid. Any other index empties all four outputs, so no values
    // of an earlier query remain in them.
    if (inIdx < 0 || static_cast<std::size_t>(inIdx) >= models.size()) {
        outModelName.clear();
        outIcao.clear();
        outAirline.clear();
        outLivery.clear();
        return;
    }
    const auto& model = models[static_cast<std::size_t>(inIdx)];
    outModelName = model.name;
    outIcao = model.icao;
    outAirline = model.airline;
    outLivery = model.livery;
}

bool XPMPIsICAOValid(const char* inICAO)
{
    // Null counts as unknown and is not passed on.
    return inICAO && Kit::Instance().isTypeKnown(inICAO);
}

const char* XPMPMultiplayerEnable(XPMPPlaneCallback_f inCallback, void* inRefcon)
{
    static std::string text;
    // Empty text means control is held, also when it already was; in that case the new callback is
    // not stored. After a failed acquisition it stays stored for PlanesAvailable to call.
    return Keep(text, Kit::Instance().enable(inCallback, inRefcon));
}

void XPMPMultiplayerDisable()
{
    // Without control this does nothing.
    Kit::Instance().disable();
}

bool XPMPHasControlOfAIAircraft()
{
    return Kit::Instance().holding();
}
