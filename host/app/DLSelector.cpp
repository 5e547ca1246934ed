/*
 * Calls a method on a QObject by the name held in an action string, using Qt's meta-object data.
 * The string is cut down to a method name, a matching method is looked up, and the argument is
 * fitted to its parameter before a direct call. Asking whether a target responds uses the same
 * lookup but does not test the argument, so a call can still fail on conversion.
 */
#include "DLSelector.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QVariantMap>

namespace {

// The invokable method a target offers for an action: one parameter preferred, none accepted.
QMetaMethod methodFor(const QObject* target, const QString& actionString)
{
    if (!target)
        return {};
    const QByteArray name = DLSelector::methodNameForAction(actionString).toLatin1();
    if (name.isEmpty())
        return {};
    const QMetaObject* meta = target->metaObject();
    QMetaMethod fallback;
    // Counting down meets a subclass's methods before those of its base. A one-parameter method
    // ends the search, even one from a base class when the subclass offers only a form without
    // parameters.
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != name || method.access() == QMetaMethod::Private)
            continue;
        if (method.methodType() != QMetaMethod::Method && method.methodType() != QMetaMethod::Slot)
            continue;
        if (method.parameterCount() == 1)
            return method;
        if (method.parameterCount() == 0 && !fallback.isValid())
            fallback = method;
    }
    return fallback;
}

} // namespace

namespace DLSelector {

// Keeps the text before the first colon, so "open:" gives "open". "_Open:" gives "Open", while
// "__open:" gives "_open", as a single underscore before a small letter may stay.
QString methodNameForAction(const QString& actionString)
{
    QString name = actionString.section(QLatin1Char(':'), 0, 0);
    // C++ reserves "__x" and "_X"; such names drop their leading underscores.
    while (name.startsWith(QLatin1String("__"))
           || (name.size() > 1 && name.at(0) == QLatin1Char('_') && name.at(1).isUpper()))
        name.remove(0, 1);
    return name;
}

bool respondsToAction(const QObject* target, const QString& actionString)
{
    return methodFor(target, actionString).isValid();
}

bool performAction(QObject* target, const QString& actionString, const QVariant& argument)
{
    const QMetaMethod method = methodFor(target, actionString);
    if (!method.isValid())
        return false;
    // The argument is dropped for a method that takes none.
    if (method.parameterCount() == 0)
        return method.invoke(target, Qt::DirectConnection);

    const QMetaType type = method.parameterMetaType(0);
    if (type.id() == QMetaType::QVariantMap) {
        // An argument that is not a map becomes an empty one, and the method is still called.
        const QVariantMap map = argument.toMap();
        return method.invoke(target, Qt::DirectConnection, Q_ARG(QVariantMap, map));
    }
    if (type.id() == QMetaType::QVariant)
        return method.invoke(target, Qt::DirectConnection, Q_ARG(QVariant, argument));
    if (type.flags().testFlag(QMetaType::PointerToQObject)) {
        QObject* object = argument.value<QObject*>();
        // A sender of another class than the parameter's arrives as none, never mistyped.
        if (object && type.metaObject() && !object->metaObject()->inherits(type.metaObject()))
            object = nullptr;
        // The generic argument takes the address of the pointer variable, with the type name as
        // the method declares it. A null object is passed on as a null pointer.
        const QByteArray typeName = method.parameterTypeName(0);
        return method.invoke(target, Qt::DirectConnection, QGenericArgument(typeName.constData(), &object));
    }
    QVariant converted = argument;
    // Conversion works on a copy, as the argument is const. When it fails the method is not
    // called.
    if (!converted.convert(type))
        return false;
    return method.invoke(target, Qt::DirectConnection, QGenericArgument(type.name(), converted.constData()));
}

bool performAction(QObject* target, const QString& actionString, const QVariantMap& argument, QObject* sender)
{
    const QMetaMethod method = methodFor(target, actionString);
    if (!method.isValid())
        return false;
    // A method that takes an object pointer gets the sender in place of the map.
    if (method.parameterCount() == 1 && method.parameterMetaType(0).flags().testFlag(QMetaType::PointerToQObject))
        return performAction(target, actionString, QVariant::fromValue(sender));
    return performAction(target, actionString, QVariant(argument));
}

} // namespace DLSelector
