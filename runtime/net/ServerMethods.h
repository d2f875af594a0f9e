#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <map>

namespace flash::net {

// Methods a media server may call on a connection, by name: the call's arguments in, the answer out.
using ServerMethod = std::function<QVariant(const QVariantList& arguments)>;
using ServerMethods = std::map<QString, ServerMethod>;

}  // namespace flash::net
