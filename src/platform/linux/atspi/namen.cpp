// Names as a reader sees them: toolkits leak markup, mnemonics, doubled labels and identifiers.
#include <cctype>
#include <string>
#include <string_view>

#include "platform/linux/atspi/intern.h"

namespace pelkon::atspi {
namespace {

bool leer(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// GTK falls back to the widget's class name when a widget has no label ("GtkMenuButton",
// "AdwGizmo"); such a name says nothing to a reader, so it counts as no name. GTK 4 also uses
// the application's own class names ("HistoryView"): for GTK 4 every bare CamelCase identifier
// counts, elsewhere only the toolkit prefixes.
bool istKlassenName(std::string_view n, bool gtk4) {
  if (n.empty()) return false;
  for (char c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  for (std::string_view p : {"Gtk", "Adw", "Gdk", "Gsk"})
    if (n.size() > p.size() && n.starts_with(p) && std::isupper(static_cast<unsigned char>(n[p.size()])))
      return true;
  if (!gtk4 || !std::isupper(static_cast<unsigned char>(n[0]))) return false;
  int buckel = 0;
  bool klein = false;
  for (size_t i = 1; i < n.size(); ++i) {
    auto c = static_cast<unsigned char>(n[i]);
    if (std::islower(c)) klein = true;
    if (std::isupper(c) && klein) ++buckel;
  }
  return buckel >= 1 && klein;
}

// Icon and widget names ("pan-down-symbolic", "page-label-entry"): lower-case words joined by
// hyphens, three or more of them, or an icon's "-symbolic" ending.
bool istBezeichner(std::string_view n) {
  if (n.empty() || n.front() == '-' || n.back() == '-') return false;
  int striche = 0;
  for (size_t i = 0; i < n.size(); ++i) {
    auto c = static_cast<unsigned char>(n[i]);
    if (c == '-') {
      if (n[i - 1] == '-') return false;
      ++striche;
    } else if (!std::islower(c) && !std::isdigit(c)) {
      return false;
    }
  }
  return striche >= 2 || (striche >= 1 && n.ends_with("-symbolic"));
}

// Qt names may be rich text ("x<sup>3</sup>"): the tags go, the entities become characters.
std::string ohneMarkup(std::string_view s) {
  if (s.find('<') == std::string_view::npos && s.find('&') == std::string_view::npos) return std::string(s);
  std::string r;
  for (size_t i = 0; i < s.size();) {
    if (s[i] == '<') {
      size_t zu = s.find('>', i);
      bool tag = zu != std::string_view::npos && i + 1 < s.size() &&
                 (std::isalpha(static_cast<unsigned char>(s[i + 1])) || s[i + 1] == '/');
      if (tag) {
        std::string_view name = s.substr(i + 1, zu - i - 1);
        if (name.starts_with("br")) r += ' ';
        i = zu + 1;
        continue;
      }
    }
    if (s[i] == '&') {
      static constexpr std::pair<std::string_view, std::string_view> entitaeten[] = {
          {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}};
      bool ersetzt = false;
      for (auto [e, z] : entitaeten)
        if (s.substr(i).starts_with(e)) {
          r += z;
          i += e.size();
          ersetzt = true;
          break;
        }
      if (ersetzt) continue;
    }
    r += s[i++];
  }
  return r;
}

// A mnemonic's underscores gone ("_Datei" → "Datei", "__" stands for one "_").
std::string ohneKuerzel(std::string_view s) {
  std::string r;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '_' && i + 1 < s.size()) {
      if (s[i + 1] == '_') r += '_';
      ++i;
      r += s[i];
      continue;
    }
    r += s[i];
  }
  return r;
}

// GTK 4.8 joins a label to itself ("7 7"), once with its mnemonic ("Weltuhr _hinzufügen Weltuhr
// hinzufügen"): the name is the second half when the first, without underscores, equals it.
std::string einfach(const std::string& s) {
  for (size_t p = s.find(' '); p != std::string::npos; p = s.find(' ', p + 1)) {
    std::string_view vorn(s.data(), p), hinten(s.data() + p + 1, s.size() - p - 1);
    if (!hinten.empty() && (vorn == hinten || ohneKuerzel(vorn) == hinten)) return std::string(hinten);
  }
  return s;
}

}  // namespace

std::string getrimmt(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && leer(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && leer(static_cast<unsigned char>(s[b - 1]))) --b;
  return std::string(s.substr(a, b - a));
}

std::string klarerName(std::string_view roh, bool gtk4) {
  std::string n = getrimmt(ohneMarkup(getrimmt(roh)));
  n = einfach(n);
  if (istKlassenName(n, gtk4) || istBezeichner(n)) return "";
  return n;
}

}  // namespace pelkon::atspi
