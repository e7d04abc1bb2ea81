/*
 * Registers named values with their accessor callbacks and routes the XPLM read and write
 * functions to them. A handle is a pointer to a record, and a record is marked dead instead of
 * being freed, so an old handle can still be tested after its dataref is gone. The live_ map holds
 * the names in use, while records_ keeps dead entries as well. Reads and writes check the handle
 * first, then find the accessor through a member pointer and run it in the owner's context. A call
 * that fails these checks returns zero or does nothing.
 */
#include "DataRefs.h"

#include "Simulator.h"

#include <optional>
#include <utility>

namespace xpsim {
namespace {

// Records outlive their registry: plug-ins may still hold handles after a reset.
std::vector<std::unique_ptr<DataRefRecord>>& Retired() {
    // Never destroyed: registries are torn down during static destruction too.
    static auto* retired = new std::vector<std::unique_ptr<DataRefRecord>>;
    return *retired;
}

}  // namespace

// Handing the records over instead of freeing them lets a handle from before a reset read as dead;
// it would dangle otherwise.
DataRefRegistry::~DataRefRegistry() {
    for (auto& record : records_) {
        record->live = false;
        Retired().push_back(std::move(record));
    }
}

DataRefRecord* DataRefRegistry::add(PluginId owner, std::string_view name, XPLMDataTypeID types, bool writable,
                                    const DataRefAccessors& accessors, void* readRefcon, void* writeRefcon) {
    // Only live names count as taken. Once a dataref is killed its name can be registered again,
    // which makes a new record, and handles to the old one stay dead.
    if (name.empty() || live_.count(std::string(name)) != 0) return nullptr;
    auto record = std::make_unique<DataRefRecord>();
    record->name = std::string(name);
    record->owner = owner;
    record->types = types;
    record->writable = writable;
    record->accessors = accessors;
    record->readRefcon = readRefcon;
    record->writeRefcon = writeRefcon;
    // The record lives on the heap, so this pointer stays valid when records_ grows or hands it to
    // Retired.
    DataRefRecord* raw = record.get();
    records_.push_back(std::move(record));
    live_.emplace(raw->name, raw);
    return raw;
}

// Null and already dead records are ignored, so killing twice does no harm. The record itself
// stays in records_ for the handles that still point at it.
void DataRefRegistry::kill(DataRefRecord* record) {
    if (record == nullptr || !record->live) return;
    record->live = false;
    // Live names are unique, so the entry under this name belongs to this record.
    live_.erase(record->name);
}

DataRefRecord* DataRefRegistry::find(std::string_view name) const {
    auto it = live_.find(std::string(name));
    return it == live_.end() ? nullptr : it->second;
}

// Returns the names in registration order. The loop may call kill as it goes, because kill changes
// live_ and leaves records_ alone.
std::vector<std::string> DataRefRegistry::killOwnedBy(PluginId owner) {
    std::vector<std::string> names;
    for (auto& record : records_) {
        if (record->live && record->owner == owner) {
            names.push_back(record->name);
            kill(record.get());
        }
    }
    return names;
}

// Walks records_ instead of the map to list the names in registration order.
std::vector<std::string> DataRefRegistry::liveNames() const {
    std::vector<std::string> names;
    for (const auto& record : records_)
        if (record->live) names.push_back(record->name);
    return names;
}

}  // namespace xpsim

namespace {

using xpsim::DataRefRecord;

xpsim::Simulator& Sim() { return xpsim::Simulator::instance(); }

// The types are a bit mask. A record registered as xplmType_Int | xplmType_Float passes for either
// of these, while asking it for xplmType_Double gives null. Values are not converted between
// types.
DataRefRecord* Usable(XPLMDataRef ref, XPLMDataTypeID type) {
    auto* record = static_cast<DataRefRecord*>(ref);
    if (record == nullptr || !record->live || (record->types & type) == 0) return nullptr;
    return record;
}

DataRefRecord* Writable(XPLMDataRef ref, XPLMDataTypeID type) {
    DataRefRecord* record = Usable(ref, type);
    return record != nullptr && record->writable ? record : nullptr;
}

// Accessors run as the dataref's owner. The simulator's own accessors run in the
// caller's context instead, so that they can tell which plug-in writes.
void EnterOwner(std::optional<xpsim::PluginScope>& scope, const DataRefRecord& record) {
    // The scope is built inside the caller's optional, so it lasts beyond this function and covers
    // the accessor call.
    if (record.owner != xpsim::kXPlaneId) scope.emplace(Sim().plugins(), record.owner);
}

// A null or dead handle, a type the record lacks and a missing reader all give Result{}, which is
// 0 for the numeric results used here. A caller therefore cannot tell a failed read from a real
// zero without XPLMIsDataRefGood or XPLMGetDataRefTypes.
template <class Result, class Fn, class... Args>
Result CallRead(XPLMDataRef ref, XPLMDataTypeID type, Fn xpsim::DataRefAccessors::*member, Args... args) {
    DataRefRecord* record = Usable(ref, type);
    if (record == nullptr) return Result{};
    Fn fn = record->accessors.*member;
    if (fn == nullptr) return Result{};
    // Declared before the call and destroyed after it, so the accessor runs entirely within the
    // owner's context.
    std::optional<xpsim::PluginScope> scope;
    EnterOwner(scope, *record);
    return fn(record->readRefcon, args...);
}

// The counterpart of CallRead: it also demands the writable flag, passes the write refcon, and
// drops a refused write without a log line.
template <class Fn, class... Args>
void CallWrite(XPLMDataRef ref, XPLMDataTypeID type, Fn xpsim::DataRefAccessors::*member, Args... args) {
    DataRefRecord* record = Writable(ref, type);
    if (record == nullptr) return;
    Fn fn = record->accessors.*member;
    if (fn == nullptr) return;
    std::optional<xpsim::PluginScope> scope;
    EnterOwner(scope, *record);
    fn(record->writeRefcon, args...);
}

}  // namespace

XPLM_API XPLMDataRef XPLMFindDataRef(const char* inDataRefName) {
    return inDataRefName == nullptr ? nullptr : Sim().dataRefs().find(inDataRefName);
}

// Reports the flag given at registration, not whether a write callback exists. A dataref
// registered as writable without a writer answers 1, yet writes to it do nothing.
XPLM_API int XPLMCanWriteDataRef(XPLMDataRef inDataRef) {
    auto* record = static_cast<DataRefRecord*>(inDataRef);
    return record != nullptr && record->live && record->writable ? 1 : 0;
}

XPLM_API int XPLMIsDataRefGood(XPLMDataRef inDataRef) {
    auto* record = static_cast<DataRefRecord*>(inDataRef);
    return record != nullptr && record->live ? 1 : 0;
}

// A dead record keeps its types, but they are hidden here so that it looks like an unknown
// dataref.
XPLM_API XPLMDataTypeID XPLMGetDataRefTypes(XPLMDataRef inDataRef) {
    auto* record = static_cast<DataRefRecord*>(inDataRef);
    return record != nullptr && record->live ? record->types : xplmType_Unknown;
}

// A dataref registered with xplmType_Float alone reads as 0 here, even while XPLMGetDataf returns
// its value.
XPLM_API int XPLMGetDatai(XPLMDataRef inDataRef) {
    return CallRead<int>(inDataRef, xplmType_Int, &xpsim::DataRefAccessors::readInt);
}

XPLM_API void XPLMSetDatai(XPLMDataRef inDataRef, int inValue) {
    CallWrite(inDataRef, xplmType_Int, &xpsim::DataRefAccessors::writeInt, inValue);
}

XPLM_API float XPLMGetDataf(XPLMDataRef inDataRef) {
    return CallRead<float>(inDataRef, xplmType_Float, &xpsim::DataRefAccessors::readFloat);
}

XPLM_API void XPLMSetDataf(XPLMDataRef inDataRef, float inValue) {
    CallWrite(inDataRef, xplmType_Float, &xpsim::DataRefAccessors::writeFloat, inValue);
}

XPLM_API double XPLMGetDatad(XPLMDataRef inDataRef) {
    return CallRead<double>(inDataRef, xplmType_Double, &xpsim::DataRefAccessors::readDouble);
}

XPLM_API void XPLMSetDatad(XPLMDataRef inDataRef, double inValue) {
    CallWrite(inDataRef, xplmType_Double, &xpsim::DataRefAccessors::writeDouble, inValue);
}

// The buffer, offset and count reach the accessor unchanged, a null buffer included, so range
// checks and the meaning of null are up to the owner.
XPLM_API int XPLMGetDatavi(XPLMDataRef inDataRef, int* outValues, int inOffset, int inMax) {
    return CallRead<int>(inDataRef, xplmType_IntArray, &xpsim::DataRefAccessors::readIntArray, outValues, inOffset,
                         inMax);
}

XPLM_API void XPLMSetDatavi(XPLMDataRef inDataRef, int* inValues, int inoffset, int inCount) {
    CallWrite(inDataRef, xplmType_IntArray, &xpsim::DataRefAccessors::writeIntArray, inValues, inoffset, inCount);
}

XPLM_API int XPLMGetDatavf(XPLMDataRef inDataRef, float* outValues, int inOffset, int inMax) {
    return CallRead<int>(inDataRef, xplmType_FloatArray, &xpsim::DataRefAccessors::readFloatArray, outValues,
                         inOffset, inMax);
}

XPLM_API void XPLMSetDatavf(XPLMDataRef inDataRef, float* inValues, int inoffset, int inCount) {
    CallWrite(inDataRef, xplmType_FloatArray, &xpsim::DataRefAccessors::writeFloatArray, inValues, inoffset,
              inCount);
}

XPLM_API int XPLMGetDatab(XPLMDataRef inDataRef, void* outValue, int inOffset, int inMaxBytes) {
    return CallRead<int>(inDataRef, xplmType_Data, &xpsim::DataRefAccessors::readData, outValue, inOffset,
                         inMaxBytes);
}

// As with the array writers, the offset and length are passed on unchecked; the owner's callback
// has to bound them.
XPLM_API void XPLMSetDatab(XPLMDataRef inDataRef, void* inValue, int inOffset, int inLength) {
    CallWrite(inDataRef, xplmType_Data, &xpsim::DataRefAccessors::writeData, inValue, inOffset, inLength);
}

XPLM_API XPLMDataRef XPLMRegisterDataAccessor(const char* inDataName, XPLMDataTypeID inDataType, int inIsWritable,
                                              XPLMGetDatai_f inReadInt, XPLMSetDatai_f inWriteInt,
                                              XPLMGetDataf_f inReadFloat, XPLMSetDataf_f inWriteFloat,
                                              XPLMGetDatad_f inReadDouble, XPLMSetDatad_f inWriteDouble,
                                              XPLMGetDatavi_f inReadIntArray, XPLMSetDatavi_f inWriteIntArray,
                                              XPLMGetDatavf_f inReadFloatArray, XPLMSetDatavf_f inWriteFloatArray,
                                              XPLMGetDatab_f inReadData, XPLMSetDatab_f inWriteData,
                                              void* inReadRefcon, void* inWriteRefcon) {
    if (inDataName == nullptr) return nullptr;
    // The initialiser is positional, so its order has to follow the fields of DataRefAccessors.
    xpsim::DataRefAccessors accessors{inReadInt,       inWriteInt,       inReadFloat,      inWriteFloat,
                                      inReadDouble,    inWriteDouble,    inReadIntArray,   inWriteIntArray,
                                      inReadFloatArray, inWriteFloatArray, inReadData,       inWriteData};
    // The plug-in running at this moment becomes the owner. That decides whose context the
    // accessors run in and who may unregister the dataref.
    const xpsim::PluginId owner = Sim().plugins().current();
    DataRefRecord* record = Sim().dataRefs().add(owner, inDataName, inDataType, inIsWritable != 0, accessors,
                                                 inReadRefcon, inWriteRefcon);
    if (record == nullptr) {
        // A null result from add has two causes. Finding a live record under the name means it was
        // taken; finding none means the name was empty.
        const DataRefRecord* taken = Sim().dataRefs().find(inDataName);
        Sim().logLine(std::string("refused to register dataref '") + inDataName + "' for " +
                      Sim().plugins().describe(owner) +
                      (taken ? ": already registered by " + Sim().plugins().describe(taken->owner) : ": empty name"));
    }
    return record;
}

XPLM_API void XPLMUnregisterDataAccessor(XPLMDataRef inDataRef) {
    auto* record = static_cast<DataRefRecord*>(inDataRef);
    if (record == nullptr || !record->live) return;
    const xpsim::PluginId caller = Sim().plugins().current();
    // Besides the owner, the simulator itself may unregister a dataref. Other callers get a log
    // line and the dataref stays live.
    if (caller != record->owner && caller != xpsim::kXPlaneId) {
        Sim().logLine("ignored " + Sim().plugins().describe(caller) + "'s unregistering of dataref '" + record->name +
                      "', which belongs to " + Sim().plugins().describe(record->owner));
        return;
    }
    // The caller's handle still points at a record afterwards, and XPLMIsDataRefGood answers 0 for
    // it.
    Sim().dataRefs().kill(record);
}
