// The kit's register of aircraft: admission (model, mode-S id), TCAS slots, removal.
#include <algorithm>
#include <cstdio>

#include "Kit.h"
#include "ModelMatcher.h"
#include "XPLMPlanes.h"

namespace XPMP2 {

namespace {

std::string Hex(XPMPPlaneID id)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%06X", id);
    return text;
}

}  // namespace

Admission Kit::admit(Aircraft& aircraft, XPMPPlaneID modeS, const std::string& modelName)
{
    if (!started)
        throw XPMP2Error("XPMP2 is not initialised, no aircraft can be created");
    if (modeS > kMaxModeS)
        throw XPMP2Error("mode-S id " + Hex(modeS) + " does not fit in 24 bits");
    if (modeS != 0 && modeSInUse(modeS))
        throw XPMP2Error("mode-S id " + Hex(modeS) + " is already in use");
    if (modeS == 0)
        modeS = freeModeS();

    const auto& all = catalogue.models();
    const CslModel* model = modelName.empty() ? nullptr : catalogue.findByName(modelName);
    if (!model) {
        const ModelRequest request{aircraft.GetIcaoType(), aircraft.GetIcaoAirline(), aircraft.GetLivery()};
        if (const auto index = ChooseModel(all, request, defaultType, related))
            model = &all[*index];
    }
    if (!model)
        throw XPMP2Error("No model found for type '" + aircraft.GetIcaoType() + "' (airline '" +
                         aircraft.GetIcaoAirline() + "'), nor for the default type " + defaultType);
    if (prefsFunc && prefsFunc("debug", "model_matching", 0))
        log("aircraft " + Hex(modeS) + " " + aircraft.GetIcaoType() + "/" + aircraft.GetIcaoAirline() +
            " gets model " + model->name);

    Entry entry;
    entry.aircraft = &aircraft;
    entry.modeS = modeS;
    entry.modelIcao = model->icao;
    entry.object = objects.request(model->objFile, model->name);
    entries.push_back(std::move(entry));
    giveSlots();
    ensureFlightLoop();
    return Admission{modeS, model->name, model->vertOfs};
}

void Kit::remove(Aircraft& aircraft)
{
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const Entry& e) { return e.aircraft == &aircraft; });
    if (it == entries.end())
        return;
    dropInstance(*it);
    // Staged as empty also while the kit does not hold the planes, or taking them again would
    // report the plane that went.
    if (it->slot > 0 && inControl)
        targets.clear(it->slot);
    else if (it->slot > 0)
        targets.stage(it->slot, TargetIdentity{}, TargetPosition{});
    entries.erase(it);
    syncActiveCount();
}

void Kit::dropInstance(Entry& entry)
{
    if (entry.instance)
        XPLMDestroyInstance(entry.instance);
    entry.instance = nullptr;
}

Kit::Entry* Kit::entryOf(const Aircraft& aircraft)
{
    for (auto& entry : entries)
        if (entry.aircraft == &aircraft)
            return &entry;
    return nullptr;
}

bool Kit::modeSInUse(XPMPPlaneID id) const
{
    return std::any_of(entries.begin(), entries.end(),
                       [&](const Entry& e) { return e.modeS == id; });
}

// The lowest id not in use; with at most a few hundred aircraft one is always free.
XPMPPlaneID Kit::freeModeS() const
{
    XPMPPlaneID id = 1;
    while (modeSInUse(id))
        ++id;
    return id;
}

// Every aircraft without a slot takes the first free one; beyond 63 aircraft the rest stay
// unreported until a slot frees up.
void Kit::giveSlots()
{
    // Nothing to give in the usual frame, where every aircraft has its slot.
    if (std::none_of(entries.begin(), entries.end(), [](const Entry& e) { return e.slot == 0; }))
        return;
    std::array<bool, TcasTargets::kSlots> taken{};
    taken[0] = true;
    for (const auto& entry : entries)
        taken[entry.slot] = true;
    for (auto& entry : entries) {
        if (entry.slot > 0)
            continue;
        const auto free = std::find(taken.begin(), taken.end(), false);
        if (free == taken.end()) {
            if (!slotsExhaustedLogged)
                log("more than " + std::to_string(TcasTargets::kSlots - 1) +
                    " aircraft: the later ones are drawn but not reported to TCAS");
            slotsExhaustedLogged = true;
            return;
        }
        *free = true;
        entry.slot = static_cast<int>(free - taken.begin());
    }
    syncActiveCount();
}

// The user's aircraft and every slot up to the highest in use.
void Kit::syncActiveCount()
{
    if (!inControl)
        return;
    int count = 1;
    for (const auto& entry : entries)
        count = std::max(count, entry.slot + 1);
    if (count == activeCount)
        return;
    XPLMSetActiveAircraftCount(count);
    activeCount = count;
}

}  // namespace XPMP2
