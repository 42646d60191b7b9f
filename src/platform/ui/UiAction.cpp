/*
 * Carries out the calls that scene data binds to interface events, and converts those bindings
 * from and to JSON. Read fills the plain fields at once but hands object paths to
 * ctx.deferReference, whose callbacks set `target` and `objectArgument` when the objects are
 * resolved. Call then looks up the component and operation by name each time the event fires.
 * CheckTarget serves both stages: it validates a binding once its target is known, and words the
 * error when a call on a named component fails.
 */
#include "platform/ui/UiAction.h"

#include "platform/Log.h"

namespace varo {

namespace {

bool HasOperation(const Component& component, std::string_view operation) {
    // typeid of a polymorphic reference gives the concrete class, so the lookup uses the
    // component's real type; an unregistered type counts as having no operations.
    const ComponentTypeInfo* info = TypeRegistry::Instance().Find(typeid(component));
    return info != nullptr && info->FindOperation(operation) != nullptr;
}

// Why `binding` cannot be called on `target`; empty when it can.
std::string CheckTarget(SceneObject& target, const UiBinding& binding) {
    if (!binding.component.empty()) {
        Component* c = target.GetComponent(binding.component);
        if (c == nullptr) {
            return "the target has no component " + binding.component;
        }
        if (!HasOperation(*c, binding.operation)) {
            return binding.component + " has no operation \"" + binding.operation + "\"";
        }
        return {};
    }
    // Without a component name, one component with the operation is enough.
    for (const auto& c : target.Components()) {
        if (HasOperation(*c, binding.operation)) {
            return {};
        }
    }
    return "no component of the target has the operation \"" + binding.operation + "\"";
}

// A null result stands for no argument, and Write then leaves the key out.
Json ArgumentToJson(const UiBinding& b) {
    if (b.hasObjectArgument) {
        return Json{{"object", ObjectPathForWrite(b.objectArgument.Get())}};
    }
    return std::visit(
        [](const auto& v) -> Json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_same_v<V, SceneObject*>) {
                return Json{{"object", ObjectPathForWrite(v)}};
            } else {
                return v;
            }
        },
        b.argument.value);
}

} // namespace

void UiBinding::Call(const OperationArg& value) const {
    SceneObject* object = target.Get();
    if (object == nullptr) {
        Log::Error("UI binding \"" + operation + "\": the target object is missing");
        return;
    }
    OperationArg arg = argument;
    // The event's value wins over an object argument, which wins over the plain one.
    if (passValue) {
        arg = value;
    } else if (hasObjectArgument) {
        arg = OperationArg(objectArgument.Get());
    }
    if (!component.empty()) {
        Component* c = object->GetComponent(component);
        // The null test comes first, so CallOperation is never given a missing component;
        // CheckTarget then finds the reason for either failure.
        if (c == nullptr || !CallOperation(*c, operation, arg)) {
            Log::Error("UI binding \"" + operation + "\" on " + object->Path() + ": " +
                       CheckTarget(*object, *this));
        }
        return;
    }
    // Without a component name the operation goes to the whole object, and a result of zero is
    // taken to mean that nothing received it.
    if (object->SendMessage(operation, arg) == 0) {
        Log::Error("UI binding \"" + operation + "\" on " + object->Path() +
                   ": no component of the target has the operation");
    }
}

bool FieldCodec<UiBinding>::Read(const Json& j, UiBinding& out, ReadContext& ctx) {
    if (!j.is_object()) {
        return ctx.Fail(std::string("expected a binding object, got ") + JsonTypeName(j));
    }
    if (!ctx.deferReference) {
        return ctx.Fail("references are not allowed here");
    }
    // A new token on each read expires the one from an earlier read into this binding, so
    // callbacks still pending from then do nothing. The callbacks keep the binding's address and
    // only a weak pointer to the token, which dies when the binding is destroyed or assigned over.
    // A binding must therefore be read in its final place: a copy or move gets no token, and
    // pending references do not follow it.
    out.readToken.alive = std::make_shared<bool>(true);
    UiBinding* binding = &out;
    std::weak_ptr<bool> token = out.readToken.alive;
    const std::string field = ctx.field;
    // A bad key does not end the loop, so several can be reported in one read. The failing call or
    // nested read stands left of `&& ok` so that an earlier failure cannot short-circuit it.
    bool ok = true;
    std::string targetPath;
    bool hasTarget = false;
    for (const auto& [key, value] : j.items()) {
        ctx.field = field + "." + key;
        if (key == "target") {
            if (!value.is_string()) {
                ok = ctx.Fail("expected a path to the target object") && ok;
                continue;
            }
            targetPath = value.get<std::string>();
            hasTarget = true;
        } else if (key == "component") {
            ok = FieldCodec<std::string>::Read(value, out.component, ctx) && ok;
        } else if (key == "operation") {
            ok = FieldCodec<std::string>::Read(value, out.operation, ctx) && ok;
        } else if (key == "passValue") {
            ok = FieldCodec<bool>::Read(value, out.passValue, ctx) && ok;
        } else if (key == "argument") {
            if (value.is_object()) {
                if (value.size() != 1 || !value.contains("object")) {
                    ok = ctx.Fail("an object argument is {\"object\": \"Path\"}") && ok;
                    continue;
                }
                if (!value["object"].is_string()) {
                    ok = ctx.Fail("expected a path to the argument object") && ok;
                    continue;
                }
                // Set at once, though the object itself is filled in by the callback, so the
                // binding already counts as having an object argument.
                out.hasObjectArgument = true;
                ctx.deferReference(value["object"].get<std::string>(), ctx.field + ".object",
                                   [binding, token](SceneObject& object) -> std::string {
                                       if (!token.expired()) {
                                           binding->objectArgument.Reset(&object);
                                       }
                                       return {};
                                   });
            } else if (!OperationArg::FromJson(value, out.argument)) {
                ok = ctx.Fail("expected null, a bool, a number, a string or {\"object\": path}") && ok;
            }
        } else {
            ok = ctx.Fail("unknown field") && ok;
        }
    }
    // Restored before the checks below, so they report the binding itself and not the last key
    // read.
    ctx.field = field;
    if (out.operation.empty()) {
        return ctx.Fail("a binding needs an \"operation\"");
    }
    if (!hasTarget) {
        return ctx.Fail("a binding needs a \"target\"");
    }
    // Queued after the loop, so `component` and `operation` are already filled in for CheckTarget
    // whatever the order of the keys. Its text, empty on success, is the callback's result.
    ctx.deferReference(targetPath, field + ".target", [binding, token](SceneObject& object) -> std::string {
        if (token.expired()) {
            return {}; // replaced by later data
        }
        binding->target.Reset(&object);
        return CheckTarget(object, *binding);
    });
    return ok;
}

Json FieldCodec<UiBinding>::Write(const UiBinding& v) {
    Json out = Json::object();
    out["target"] = ObjectPathForWrite(v.target.Get());
    if (!v.component.empty()) {
        out["component"] = v.component;
    }
    out["operation"] = v.operation;
    // Follows the precedence in Call: under passValue a fixed argument has no effect and is not
    // written. Otherwise only null is dropped, so false and 0 are kept.
    if (v.passValue) {
        out["passValue"] = true;
    } else if (Json arg = ArgumentToJson(v); !arg.is_null()) {
        out["argument"] = arg;
    }
    return out;
}

} // namespace varo
