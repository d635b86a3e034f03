// The engine's own component types: widgets, animation, rendering and audio (the physics
// components are physics/PhysicsComponents.cpp).
#include <algorithm>
#include <cmath>

#include "platform/Audio.h"
#include "platform/Physics.h"
#include "platform/Registry.h"
#include "platform/Widgets.h"
#include "runtime/core/Engine.h"

namespace haul {

// ---------------------------------------------------------------- sprites and clips

namespace {
// A value named by a text, null for none.
Json encodeName(const std::string& name) { return name.empty() ? Json(nullptr) : Json(name); }
// Reads what encodeName() wrote: null clears the name, a text replaces it, anything else throws a
// FieldError worded with what. An empty text is accepted too, and is written back as null.
void decodeName(const Json& j, std::string& name, const char* what) {
    if (j.is_null()) name.clear();
    else if (j.is_string()) name = j.get<std::string>();
    else throw FieldError(std::string("expected a ") + what + " name, got " + detail::jsonKind(j));
}
}  // namespace

Json Codec<Sprite>::encode(const Sprite& s) { return encodeName(s.name); }
void Codec<Sprite>::decode(const Json& j, Sprite& s, const RefResolver&) { decodeName(j, s.name, "sprite"); }
Json Codec<AudioClip>::encode(const AudioClip& c) { return encodeName(c.name); }
void Codec<AudioClip>::decode(const Json& j, AudioClip& c, const RefResolver&) { decodeName(j, c.name, "clip"); }

Json Codec<Anchor>::encode(const Anchor& a) { return encodeName(a.name()); }
void Codec<Anchor>::decode(const Json& j, Anchor& a, const RefResolver&) {
    std::string name;
    decodeName(j, name, "anchor");
    if (j.is_null()) a = Anchor{};
    else if (!Anchor::parse(name, a))
        throw FieldError(
            "unknown anchor '" + name +
            "' (top, bottom, left, right, center or stretch; two joined as vertical-horizontal: top-left)");
}

// ---------------------------------------------------------------- bindings

namespace {
Json encodeOne(const Binding& b);
void decodeOne(const Json& j, Binding& b, const RefResolver& r);
}  // namespace

// An unbound binding is written as null, a lone one as a plain object, and one with followers as
// an array: itself first, then more in order. decode() relies on that order to put the first
// element back into b.
Json Codec<Binding>::encode(const Binding& b) {
    if (!b.bound()) return nullptr;
    if (b.more.empty()) return encodeOne(b);
    Json all = Json::array({encodeOne(b)});
    for (const Binding& m : b.more) all.push_back(encodeOne(m));
    return all;
}

// Accepts what encode() writes. b is reset first, so nothing of an earlier value survives, and an
// empty array leaves it a default Binding. Of three elements, the first becomes b and the other
// two go into b.more.
void Codec<Binding>::decode(const Json& j, Binding& b, const RefResolver& r) {
    b = Binding{};
    if (!j.is_array()) {
        decodeOne(j, b, r);
        return;
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        Binding one;
        // The index counts from 0, so an error in the second element reads "binding 1: ...".
        try {
            decodeOne(j[i], one, r);
        } catch (const FieldError& e) { throw FieldError("binding " + std::to_string(i) + ": " + e.what()); }
        if (i == 0) b = std::move(one);
        else b.more.push_back(std::move(one));
    }
}

namespace {
Json encodeOne(const Binding& b) {
    Json j{{"type", b.type}, {"op", b.op}};
    if (auto* t = b.target.get()) j["target"] = t->path();
    if (auto* i = std::get_if<int>(&b.arg)) j["arg"] = *i;
    else if (auto* f = std::get_if<float>(&b.arg)) j["arg"] = detail::floatToDouble(*f);
    else if (auto* s = std::get_if<std::string>(&b.arg)) j["arg"] = *s;
    return j;
}

void decodeOne(const Json& j, Binding& b, const RefResolver& r) {
    b = Binding{};
    if (j.is_null()) return;
    if (!j.is_object())
        throw FieldError(std::string("expected a binding {target, type, op, arg}, got ") + detail::jsonKind(j));
    // Unknown keys are refused so that a misspelled "arg" or "target" shows up as an error at load
    // instead of being ignored.
    for (auto& [k, v] : j.items())
        if (k != "target" && k != "type" && k != "op" && k != "arg")
            throw FieldError("binding has an unknown key '" + k + "'");
    if (!j.contains("type") || !j["type"].is_string()) throw FieldError("binding needs a \"type\"");
    if (!j.contains("op") || !j["op"].is_string()) throw FieldError("binding needs an \"op\"");
    b.type = j["type"].get<std::string>();
    b.op = j["op"].get<std::string>();
    const TypeInfo* type = Registry::instance().find(b.type);
    if (!type) throw FieldError("binding names an unknown component type '" + b.type + "'");
    const OpInfo* op = type->op(b.op);
    if (!op) throw FieldError("binding names an unknown operation '" + b.type + "." + b.op + "'");
    if (j.contains("arg")) {
        const Json& a = j["arg"];
        // The JSON spelling decides the alternative: 3 is kept as int, 3.0 as float, true as int
        // 1. The check below then compares that alternative with what the operation takes.
        if (a.is_number_integer()) b.arg = a.get<int>();
        else if (a.is_number_float()) b.arg = a.get<float>();
        else if (a.is_string()) b.arg = a.get<std::string>();
        else if (a.is_boolean()) b.arg = a.get<bool>() ? 1 : 0;
        else throw FieldError("binding argument must be an int, a number or a text");
    }
    // An int also fits an operation taking a float or double, so 2 works where 2.5 does, but 2.0
    // does not fit one taking an int. With no arg the variant holds monostate, which fits only
    // ArgKind::None, so an operation with a parameter needs one in the file.
    bool fits = std::visit(
        [&](auto&& v) {
            using V = std::decay_t<decltype(v)>;
            switch (op->arg) {
                case ArgKind::None: return std::is_same_v<V, std::monostate>;
                case ArgKind::Int:
                case ArgKind::Int64: return std::is_same_v<V, int>;
                case ArgKind::Float:
                case ArgKind::Double: return std::is_same_v<V, int> || std::is_same_v<V, float>;
                case ArgKind::Bool: return std::is_same_v<V, int>;
                case ArgKind::String: return std::is_same_v<V, std::string>;
            }
            return false;
        },
        b.arg);
    if (!fits) throw FieldError("binding argument " + describe(b.arg) + " does not fit " + b.type + "." + b.op);
    if (j.contains("target") && !j["target"].is_null()) {
        Codec<Ref<GameObject>>::decode(j["target"], b.target, r);
        // The component itself may be added later in the same file; it is checked when pressed.
    } else if (!op->isStatic) {
        throw FieldError("binding of " + b.type + "." + b.op + " needs a \"target\" object");
    }
}
}  // namespace

// Runs this binding first, then those in more, in order. Each is copied before it runs, so an
// operation that reassigns its own binding does not change the names and argument in use; clearing
// the copy's more keeps it a single call. Errors that invokeOne() logs do not stop the bindings
// after it.
void Binding::invoke() const {
    if (!bound()) return;
    for (const Binding* b : [&] {
             std::vector<const Binding*> all{this};
             for (const Binding& m : more) all.push_back(&m);
             return all;
         }()) {
        Binding one = *b;
        one.more.clear();
        one.invokeOne();
    }
}

// Looks up type, operation, target object and component afresh at every call, since the object may
// have gone or the component been added after loading. Each missing piece is logged and ends only
// this call; a static operation skips the target and passes null.
void Binding::invokeOne() const {
    Engine& engine = Engine::get();
    const TypeInfo* type = Registry::instance().find(this->type);
    const OpInfo* op = type ? type->op(this->op) : nullptr;
    if (!op) {
        engine.logError("binding names an unknown operation " + this->type + "." + this->op);
        return;
    }
    Component* target = nullptr;
    if (!op->isStatic) {
        GameObject* obj = this->target.get();
        if (!obj) {
            engine.logError("binding target of " + this->type + "." + this->op + " is gone");
            return;
        }
        target = obj->GetComponent(*type);
        if (!target) {
            engine.logError("object '" + obj->path() + "' has no " + this->type + " for " + this->op);
            return;
        }
    }
    try {
        Registry::invoke(target, *op, arg);
    } catch (const std::exception& e) {
        engine.logError(std::string(e.what()) + " (in " + this->type + "." + this->op + ")");
    }
}

// ---------------------------------------------------------------- widgets

void RectTransform::registerType(TypeBuilder<RectTransform>& t) {
    t.field("rect", &RectTransform::rect)
        .field("color", &RectTransform::color)
        .field("sprite", &RectTransform::sprite)
        .field("touchOnly", &RectTransform::touchOnly)
        .field("anchor", &RectTransform::anchor);
}
HAUL_REGISTER_COMPONENT(RectTransform)

void Text::registerType(TypeBuilder<Text>& t) {
    t.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("alignment", &Text::alignment);
}
HAUL_REGISTER_COMPONENT(Text)

void Button::click() {
    if (!interactable || !isActiveAndEnabled()) return;
    onClick.invoke();
}
void Button::pointerDown() {
    if (!interactable || !isActiveAndEnabled()) return;
    onPointerDown.invoke();
}
// All three entry points test the state at the moment of the call, so a button switched off
// between press and release sends onPointerDown without a matching onPointerUp.
void Button::pointerUp() {
    if (!interactable || !isActiveAndEnabled()) return;
    onPointerUp.invoke();
}
void Button::registerType(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable)
        .field("disabledBadge", &Button::disabledBadge)
        .field("onClick", &Button::onClick)
        .field("onPointerDown", &Button::onPointerDown)
        .field("onPointerUp", &Button::onPointerUp)
        .field("shortcut", &Button::shortcut)
        .op("click", &Button::click);
}
HAUL_REGISTER_COMPONENT(Button)

void Image::setFillAmount(float f) { fillAmount = std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f); }
// The name sprite is registered twice, as a field for sprite and as a property for shownSprite, so
// which member it reaches depends on which of the two kinds is asked for.
void Image::registerType(TypeBuilder<Image>& t) {
    t.field("sprite", &Image::sprite)
        .field("overrideSprite", &Image::overrideSprite)
        .field("color", &Image::color)
        .field("fillAmount", &Image::fillAmount)
        .field("fillMethod", &Image::fillMethod)
        .property("fill", &Image::fillAmount)
        .property("sprite", &Image::shownSprite);
}
HAUL_REGISTER_COMPONENT(Image)

void Slider::setValue(float v) { value = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue)); }
void Slider::registerType(TypeBuilder<Slider>& t) {
    t.field("minValue", &Slider::minValue).field("maxValue", &Slider::maxValue).field("value", &Slider::value);
}
HAUL_REGISTER_COMPONENT(Slider)

// ---------------------------------------------------------------- looks

template <>
struct Codec<std::map<std::string, bool>> {
    static Json encode(const std::map<std::string, bool>& m) {
        Json j = Json::object();
        for (auto& [k, v] : m) j[k] = v;
        return j;
    }
    // Replaces the whole map instead of merging into it. The map is cleared after the object
    // check, so a value that is not an object leaves it as it was, while a non-boolean entry
    // throws with the entries before it already stored.
    static void decode(const Json& j, std::map<std::string, bool>& m, const RefResolver&) {
        if (!j.is_object()) throw FieldError("expected an object of named booleans");
        m.clear();
        for (auto& [k, v] : j.items()) {
            if (!v.is_boolean()) throw FieldError("parameter '" + k + "' must be true or false");
            m[k] = v.get<bool>();
        }
    }
};

void Animator::registerType(TypeBuilder<Animator>& t) { t.field("bools", &Animator::bools); }
HAUL_REGISTER_COMPONENT(Animator)

void MeshRenderer::registerType(TypeBuilder<MeshRenderer>& t) {
    t.field("shape", &MeshRenderer::shape)
        .field("look", &MeshRenderer::look)
        .field("size", &MeshRenderer::size)
        .field("color", &MeshRenderer::color)
        .field("layer", &MeshRenderer::layer);
}
HAUL_REGISTER_COMPONENT(MeshRenderer)

// ---------------------------------------------------------------- audio

namespace {
// Not owned. While it is null the sources still keep their own state, such as volume and playing_,
// and just send nothing.
AudioDevice* g_audio = nullptr;
}
void setAudioDevice(AudioDevice* d) { g_audio = d; }
AudioDevice* audioDevice() { return g_audio; }

// playing_ records the request, with or without a device: it turns true only with a clip set.
// SetVolume() and SetPitch() read it to decide whether the device must hear of a change.
void AudioSource::Play() {
    playing_ = !clip.empty();
    if (g_audio) g_audio->play(*this, clip, loop, volume);
}
void AudioSource::Stop() {
    playing_ = false;
    if (g_audio) g_audio->stop(*this);
}
// Leaves clip and playing_ alone. The scales multiply: a volume of 0.5 with volumeScale 0.5 plays
// at 0.25.
void AudioSource::PlayOneShot(const AudioClip& c, float volumeScale) {
    if (g_audio) g_audio->oneShot(*this, c, volume * volumeScale);
}
// Compares after clamping, so on a source already at 1 a call with 1.4 changes nothing and is not
// passed on. A source that is not playing only stores the value; Play() hands it over later.
void AudioSource::SetVolume(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    const bool changed = v != volume;
    volume = v;
    if (changed && g_audio && playing_) g_audio->adjust(*this);
}
void AudioSource::SetPitch(float p) {
    p = std::clamp(p, kMinPitch, kMaxPitch);
    const bool changed = p != pitch;
    pitch = p;
    if (changed && g_audio && playing_) g_audio->adjust(*this);
}
// The engine calls this before it frees the component, so the reference is still valid and the
// device can let go of it.
void AudioSource::OnDestroy() {
    if (g_audio) g_audio->release(*this);
}
void AudioSource::registerType(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("mixGroup", &AudioSource::mixGroup);
}
HAUL_REGISTER_COMPONENT(AudioSource)

}  // namespace haul
