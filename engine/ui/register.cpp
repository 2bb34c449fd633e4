/*
 * Teaches the template loader the widget types and how to read a button's handler list.
 * RegisterUiTypes binds template keys to members or setters, while the FieldCodec above it decodes
 * "onClick" in two stages: method names are checked while reading, and target objects are looked
 * up later through pendingRefs. Handler methods must therefore be registered before templates that
 * use them are read.
 */
#include "engine/ui/register.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_methods.h"

namespace engine {

// "onClick": a list of handlers, each "method", "Type.method" or
// {"target": "<object path>", "method": "..."}. Unknown methods fail at load.
template <>
struct FieldCodec<ButtonClickedEvent> {
  // Decodes into local vectors and hands them to `out` only at the end, so a refused list leaves
  // `out` as it was. `calls` and `targets` run in parallel: index i is the same handler in both.
  static void Read(const Json& j, ButtonClickedEvent& out, DecodeContext& c) {
    if (!j.is_array()) c.Fail("expected a list of handlers");
    std::vector<PersistentCall> calls(j.size());
    std::vector<std::string> targets(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      // Adds the index to the error position for as long as this iteration lasts.
      DecodeContext::Scope si(c, std::to_string(i));
      const Json& e = j[i];
      PersistentCall& call = calls[i];
      if (e.is_string()) {
        // The short form leaves hasTarget false, so a click searches from the button instead of
        // using a fixed object.
        call.method = e.get<std::string>();
        CheckMethod(call.method, c);
        continue;
      }
      if (!e.is_object()) c.Fail("expected a method name or {\"target\": path, \"method\": name}");
      // Unknown keys are refused rather than skipped, so a misspelt "target" cannot silently turn
      // into a handler without one.
      for (auto it = e.begin(); it != e.end(); ++it)
        if (it.key() != "target" && it.key() != "method") {
          DecodeContext::Scope sk(c, it.key());
          c.Fail("unknown key '" + it.key() + "' of a handler (target, method)");
        }
      auto m = e.find("method");
      // Fail must not return here, as the lines below dereference `m`.
      if (m == e.end()) c.Fail("handler without a \"method\"");
      {
        DecodeContext::Scope sm(c, "method");
        if (!m->is_string()) c.Fail("expected a method name");
        call.method = m->get<std::string>();
        CheckMethod(call.method, c);
      }
      // A null target counts as no target at all.
      if (auto t = e.find("target"); t != e.end() && !t->is_null()) {
        DecodeContext::Scope st(c, "target");
        if (!t->is_string()) c.Fail("expected an object path");
        call.hasTarget = true;
        targets[i] = t->get<std::string>();
      }
    }
    // Validation ends here: shapes and method names have been checked, but `out` is untouched and
    // target paths are not looked up.
    if (c.validateOnly) return;
    out.persistentCalls = std::move(calls);
    // Targets resolve once the whole tree exists, like every object reference.
    for (std::size_t i = 0; i < targets.size(); ++i) {
      if (!out.persistentCalls[i].hasTarget) continue;
      GameObject* owner = c.owner;
      GameObject* root = c.root;
      std::string path = targets[i];
      std::string file = c.file;
      // Built by hand because the scopes above have ended by now; for the third handler the
      // pointer ends in "/2/target".
      std::string pointer = c.pointer + "/" + std::to_string(i) + "/target";
      ButtonClickedEvent* slot = &out;
      // Captures copies, since these locals are gone when the entry runs. `slot` is a raw pointer,
      // so the event must keep its address, and its list must keep its order and length, until the
      // pending references are resolved.
      c.pendingRefs.push_back([=] {
        GameObject* target = owner ? ResolveObjectPath(*owner, root, path) : nullptr;
        if (!target) throw TemplateError(file, pointer, "no object at path '" + path + "'");
        slot->persistentCalls[i].target = Ref<GameObject>(target);
      });
    }
  }

  // Uses the same Lookup as a click, so both accept the same spellings. It proves only that some
  // type registers the method; whether the target carries such a component shows at the click.
  static void CheckMethod(const std::string& method, DecodeContext& c) {
    if (UiMethodRegistry::Instance().Lookup(method).empty())
      c.Fail("unknown handler method '" + method + "' (register it with UiMethodRegistry::Register before loading)");
  }
};

void RegisterUiTypes(TypeRegistry& r) {
  // The numbers must stay equal to the TextAnchor enumerators in text.h.
  r.Enum<TextAnchor>({{"UpperLeft", 0},
                      {"UpperCenter", 1},
                      {"UpperRight", 2},
                      {"MiddleLeft", 3},
                      {"MiddleCenter", 4},
                      {"MiddleRight", 5},
                      {"LowerLeft", 6},
                      {"LowerCenter", 7},
                      {"LowerRight", 8}});

  r.Component<Canvas>("Canvas")
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("sortingOrder", &Canvas::sortingOrder);

  r.Component<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Field("pivot", &RectTransform::pivot);

  r.Component<Image>("Image")
      .Field("sprite", &Image::sprite)
      .Field("color", &Image::color)
      .Field("raycastTarget", &Image::raycastTarget);

  r.Component<Text>("Text")
      .Field("text", &Text::text)
      .Field("color", &Text::color)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("raycastTarget", &Text::raycastTarget);

  r.Component<Outline>("Outline")
      .Field("effectColor", &Outline::effectColor)
      .Field("effectDistance", &Outline::effectDistance);

  // The numbers go through the setters, which clamp. With the default bounds 0 and 1, a value of
  // 50 becomes 1 and stays 1 even if maxValue is later set to 100, so the bounds have to be
  // applied before the value.
  r.Component<Slider>("Slider")
      .Property<float>("minValue", [](Slider& s, const float& v) { s.SetMinValue(v); })
      .Property<float>("maxValue", [](Slider& s, const float& v) { s.SetMaxValue(v); })
      .Property<float>("value", [](Slider& s, const float& v) { s.SetValue(v); })
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect);

  // "onClick" is decoded by the FieldCodec specialization above, which has to be declared before
  // this use.
  r.Component<Button>("Button")
      .Field("interactable", &Button::interactable)
      .Field("onClick", &Button::onClick);

  r.Component<EventSystem>("EventSystem").Field("processTouches", &EventSystem::processTouches);

  // A generic action on the target object, for a control that opens another panel:
  // {"target": "../Panel", "method": "Transform.Show"}.
  UiMethodRegistry::Instance().Register<Transform>("Show", [](Transform& t) { t.gameObject().SetActive(true); });
}

}  // namespace engine
