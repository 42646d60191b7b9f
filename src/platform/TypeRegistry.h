/*
 * Describes component classes so that their fields can be read and written and their operations
 * called by name. Register queues a describe function for a class; when the registry builds that
 * class, a ComponentDescriber fills a ComponentTypeInfo with type-erased closures over member
 * pointers. Those closures take a plain Component and cast it to the described class, so an info
 * may only be used with objects of its own class or one derived from it. Base copies a base's
 * entries first, and lookups search from the back so that the derived class wins.
 */
#pragma once

#include "platform/Component.h"
#include "platform/FieldCodec.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

namespace varo {

// The argument of an operation called by name (animation events, interface bindings, messages).
struct OperationArg {
    // The empty alternative comes first, so a default-built argument means that none was given,
    // which differs from 0 or an empty string.
    std::variant<std::monostate, int, float, bool, std::string, SceneObject*> value;

    OperationArg() = default;
    OperationArg(int v) : value(v) {}                      // NOLINT
    OperationArg(float v) : value(v) {}                    // NOLINT
    OperationArg(bool v) : value(v) {}                     // NOLINT
    OperationArg(std::string v) : value(std::move(v)) {}   // NOLINT
    // Needed for string literals: without it a const char* would convert to bool, a built-in
    // conversion that is preferred over building a std::string.
    OperationArg(const char* v) : value(std::string(v)) {} // NOLINT
    OperationArg(SceneObject* v) : value(v) {}             // NOLINT

    bool IsNone() const { return std::holds_alternative<std::monostate>(value); }
    static bool FromJson(const Json& j, OperationArg& out);
};

struct OperationEntry {
    std::string name;
    std::function<void(Component&, const OperationArg&)> call;
};

namespace detail {
// The overload is chosen by the type of out, so an operation's parameter type must be one of these
// or string_view, which is held as a string.
bool ConvertArg(const OperationArg& arg, int& out);
bool ConvertArg(const OperationArg& arg, float& out);
bool ConvertArg(const OperationArg& arg, bool& out);
bool ConvertArg(const OperationArg& arg, std::string& out);
bool ConvertArg(const OperationArg& arg, SceneObject*& out);
[[noreturn]] void ThrowBadArg(std::string_view operation);
} // namespace detail

// What the engine knows of a component class: how to make one, its fields, its operations.
struct ComponentTypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create; // null for abstract classes
    std::vector<FieldEntry<Component>> fields;
    std::vector<OperationEntry> operations;
    int executionOrder = 0;

    const FieldEntry<Component>* FindField(std::string_view field) const;
    const OperationEntry* FindOperation(std::string_view operation) const;
};

// Fills one info through chained calls. It holds only a reference, so it must not outlive the
// info, and the order of calls matters where Base is used.
template <class T>
class ComponentDescriber {
public:
    explicit ComponentDescriber(ComponentTypeInfo& info) : m_info(info) {}

    // Fields of a registered base class (its fields, operations and execution order).
    template <class B>
    ComponentDescriber& Base();

    // C is deduced apart from T because a pointer to an inherited member names the base that
    // declares it. The component is cast down to T and then to C, which also works when C is a
    // base that does not itself derive from Component.
    template <class M, class C>
    ComponentDescriber& Field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the class or a base");
        m_info.fields.push_back(
            {std::move(name),
             [member](Component& c, const Json& j, ReadContext& ctx) {
                 return FieldCodec<M>::Read(j, static_cast<C&>(static_cast<T&>(c)).*member, ctx);
             },
             [member](const Component& c) {
                 return FieldCodec<M>::Write(static_cast<const C&>(static_cast<const T&>(c)).*member);
             }});
        return *this;
    }

    // For functions without a parameter: a given argument is ignored, and so is the function's
    // result.
    template <class R, class C>
    ComponentDescriber& Operation(std::string name, R (C::*fn)()) {
        m_info.operations.push_back({std::move(name), [fn](Component& c, const OperationArg&) {
                                         (static_cast<C&>(static_cast<T&>(c)).*fn)();
                                     }});
        return *this;
    }

    template <class R, class C, class A>
    ComponentDescriber& Operation(std::string name, R (C::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        using Stored = std::conditional_t<std::is_same_v<Arg, std::string_view>, std::string, Arg>;
        // The name is copied and not moved, since both the entry and the closure's error message
        // need it.
        m_info.operations.push_back({name, [fn, name](Component& c, const OperationArg& arg) {
                                         // Holds the converted value during the call. For a
                                         // string_view parameter this is a std::string, so the
                                         // view has text to point at; a function that keeps the
                                         // view must copy it.
                                         Stored value{};
                                         if (!detail::ConvertArg(arg, value)) {
                                             detail::ThrowBadArg(name);
                                         }
                                         (static_cast<C&>(static_cast<T&>(c)).*fn)(value);
                                     }});
        return *this;
    }

    ComponentDescriber& ExecutionOrder(int order) {
        m_info.executionOrder = order;
        return *this;
    }

private:
    ComponentTypeInfo& m_info;
};

// One registry of every component class: the scene loader, calls by name, animation events and
// interface bindings all go through it.
class TypeRegistry {
public:
    static TypeRegistry& Instance();

    template <class T>
    static bool Register(std::string name, void (*describe)(ComponentDescriber<T>&));

    const ComponentTypeInfo* Find(std::string_view name);
    const ComponentTypeInfo* Find(std::type_index type);
    std::vector<std::string> Names();

private:
    // A registration waiting to be built; build runs the class's describe function on the new
    // info.
    struct Pending {
        std::string name;
        std::type_index type;
        std::function<void(ComponentTypeInfo&)> build;
    };
    void Add(Pending pending);
    void BuildAll();

    std::vector<Pending> m_pending;
    // Owns the infos. The maps point at them, and the pointers stay good when the vector grows
    // because each info has its own allocation.
    std::vector<std::unique_ptr<ComponentTypeInfo>> m_types;
    std::unordered_map<std::string, ComponentTypeInfo*> m_byName;
    std::unordered_map<std::type_index, ComponentTypeInfo*> m_byType;
};

// Calls a named operation on a component. Returns false if the class has no such operation;
// a wrong argument or an exception inside is logged as an error.
bool CallOperation(Component& component, std::string_view operation, const OperationArg& arg = {});

template <class T>
bool TypeRegistry::Register(std::string name, void (*describe)(ComponentDescriber<T>&)) {
    // Nothing is described here, so registration during static initialisation does not depend on
    // other classes being registered yet.
    Instance().Add({name, typeid(T), [describe](ComponentTypeInfo& info) {
                        // An abstract class, or one without a default constructor, keeps an empty
                        // create but can still be described and serve as a base.
                        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
                            info.create = [] {
                                auto component = std::make_unique<T>();
                                // These bits are worked out from T at compile time, so they are
                                // set here, where the concrete class is still known.
                                component->m_missingHooks |= kFrameHooksLeftBy<T>;
                                return std::unique_ptr<Component>(std::move(component));
                            };
                        }
                        ComponentDescriber<T> describer(info);
                        describe(describer);
                    }});
    return true;
}

// Call this before the class's own entries. If the base has "speed" at index 0 and the class adds
// "speed" at index 1, the search from the back finds the class's; the other way round the base
// would win. The base's execution order also overwrites one set earlier. A base that is not
// registered adds nothing.
template <class T>
template <class B>
ComponentDescriber<T>& ComponentDescriber<T>::Base() {
    static_assert(std::is_base_of_v<B, T>);
    if (const ComponentTypeInfo* base = TypeRegistry::Instance().Find(typeid(B))) {
        m_info.fields.insert(m_info.fields.end(), base->fields.begin(), base->fields.end());
        m_info.operations.insert(m_info.operations.end(), base->operations.begin(), base->operations.end());
        m_info.executionOrder = base->executionOrder;
    }
    return *this;
}

} // namespace varo

// Registers a component class for scene data and calls by name. In the class's .cpp:
//   VARO_REGISTER_COMPONENT(VaroHero) { type.Field("m_Speed", &VaroHero::m_Speed); }
#define VARO_REGISTER_COMPONENT(Type)                                                                        \
    static void VaroDescribe_##Type(::varo::ComponentDescriber<Type>& type);                                 \
    [[maybe_unused]] static const bool kVaroRegistered_##Type =                                              \
        ::varo::TypeRegistry::Register<Type>(#Type, &VaroDescribe_##Type);                                   \
    static void VaroDescribe_##Type([[maybe_unused]] ::varo::ComponentDescriber<Type>& type)
