#pragma once

#include "platform/FieldCodec.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"
#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <span>
#include <string>

namespace varo {

class AudioSource;
class ParticleSystem;
// Their own folders define them; a record reading them from scene data needs the definition.
class CinematicAnimation;
class TextPrint;

// Records in which scene data describes small actions: an item plus what to do with it.
// Every field is set by the scene data.

template <class T>
struct Data {
    T item{};
    template <class F>
    static void Describe(F& f) {
        f.Field("item", &Data::item);
    }
};

template <class T>
struct DataEnum : Data<T> {
    std::string trigger;
    std::int32_t index = 0; // carried for the users of the record; the toolbox does not read it
    template <class F>
    static void Describe(F& f) {
        Data<T>::Describe(f);
        f.Field("trigger", &DataEnum::trigger).Field("index", &DataEnum::index);
    }
};

enum class EventTime : std::int32_t { None = 0 };

inline std::span<const EnumEntry> DescribeEnum(EventTime) {
    static const EnumEntry entries[] = {{"None", 0}};
    return entries;
}

template <class T>
struct DataEvent : Data<T> {
    EventTime time = EventTime::None;
    template <class F>
    static void Describe(F& f) {
        Data<T>::Describe(f);
        f.Field("time", &DataEvent::time);
    }
};

struct DataEnum_Object : DataEnum<Ref<SceneObject>> {};

// An object, a trigger and whether to activate the object first: "enable" and "disable" (any
// letter case) switch the object; any other trigger goes to the object's animator.
struct DataEnum_Animation : DataEnum_Object {
    bool forceEnabled = true;
    template <class F>
    static void Describe(F& f) {
        DataEnum_Object::Describe(f);
        f.Field("forceEnabled", &DataEnum_Animation::forceEnabled);
    }
};

struct DataEnum_Animation_Object : DataEnum_Animation {
    DataEnum_Object type;
    template <class F>
    static void Describe(F& f) {
        DataEnum_Animation::Describe(f);
        f.Field("type", &DataEnum_Animation_Object::type);
    }
};

struct DataEnum_Animation_Delayed : DataEnum_Animation {
    float delay = 0.0f;
    template <class F>
    static void Describe(F& f) {
        DataEnum_Animation::Describe(f);
        f.Field("delay", &DataEnum_Animation_Delayed::delay);
    }
};

struct DataEnum_Animation_RandomDelayed : DataEnum_Animation_Delayed {
    float maxDelay = 0.0f;
    template <class F>
    static void Describe(F& f) {
        DataEnum_Animation_Delayed::Describe(f);
        f.Field("maxDelay", &DataEnum_Animation_RandomDelayed::maxDelay);
    }
};

struct DataEnum_Particle : DataEnum<Ref<ParticleSystem>> {};
struct DataEnum_Sound : DataEnum<ClipHandle> {};
struct DataEnum_Source : DataEnum<Ref<AudioSource>> {};

// A source and how long to wait; the sound players give the delay its meaning.
struct DataEnum_Source_Volume : DataEnum_Source {
    float delay = 0.0f;
    template <class F>
    static void Describe(F& f) {
        DataEnum_Source::Describe(f);
        f.Field("delay", &DataEnum_Source_Volume::delay);
    }
};

struct DataEnum_ItemCin : DataEnum<Ref<CinematicAnimation>> {};

struct DataEnum_ItemCin_Animation : DataEnum_ItemCin {
    bool forceEnabled = true;
    template <class F>
    static void Describe(F& f) {
        DataEnum_ItemCin::Describe(f);
        f.Field("forceEnabled", &DataEnum_ItemCin_Animation::forceEnabled);
    }
};

struct DataEnum_TextPrint : DataEnum<Ref<TextPrint>> {};

struct DataEvent_Sound : DataEvent<ClipHandle> {};
struct DataEvent_Particle : DataEvent<Ref<ParticleSystem>> {};

} // namespace varo
