#include "db/fold.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QChar>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace db {

namespace {

// The next character of UTF-8 text at `p`; a byte that starts no valid
// sequence stands for itself, apart from every real character.
inline char32_t next(const unsigned char*& p, const unsigned char* end) {
  const unsigned c = *p++;
  if (c < 0x80) return c;
  if (c >= 0xF8 || c < 0xC0) return 0xDC00 + c;
  const int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
  char32_t cp = c & (0x3F >> more);
  if (end - p < more) return 0xDC00 + c;
  for (int i = 0; i < more; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0xDC00 + c;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  p += more;
  return cp;
}

inline char32_t fold(char32_t c) {
  if (c < 0x80) return c - U'A' < 26u ? c + 32 : c;
  return QChar::toCaseFolded(c);
}

int compareFolded(void*, int na, const void* a, int nb, const void* b) {
  auto pa = static_cast<const unsigned char*>(a), pb = static_cast<const unsigned char*>(b);
  const unsigned char *ea = pa + na, *eb = pb + nb;
  // Texts sorted side by side share long beginnings: the same bytes are the
  // same characters, from the start of the character they end in.
  const unsigned char* const startA = pa;
  while (pa < ea && pb < eb && *pa == *pb) {
    ++pa;
    ++pb;
  }
  auto midCharacter = [&] {
    const unsigned char* q = pa < ea ? pa : pb < eb ? pb : nullptr;
    return q && (*q & 0xC0) == 0x80;
  };
  while (pa > startA && midCharacter()) {
    --pa;
    --pb;
  }
  while (pa < ea && pb < eb) {
    const char32_t ca = fold(next(pa, ea)), cb = fold(next(pb, eb));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return int(pa < ea) - int(pb < eb);
}

// A LIKE pattern as read once per statement: literal characters (folded),
// "_" and runs of "%".
struct Pattern {
  enum Kind { Literal, One, Any };
  struct Token {
    Kind kind;
    char32_t c;
  };
  std::vector<Token> tokens;
  QByteArray source;
  char32_t escape = 0;          // 0: none
  bool matchesNothing = false;  // ends with the escape character, as SQLite's LIKE has it
  // "%text%", the search of a typed text: its folded characters.
  bool contains = false;
  std::vector<char32_t> inner;
};

std::unique_ptr<Pattern> compile(const unsigned char* p, int n, char32_t escape) {
  auto pat = std::make_unique<Pattern>();
  pat->source = QByteArray(reinterpret_cast<const char*>(p), n);
  pat->escape = escape;
  for (const unsigned char* end = p + n; p < end;) {
    const char32_t c = next(p, end);
    if (escape && c == escape) {
      if (p >= end) {
        pat->matchesNothing = true;
        break;
      }
      pat->tokens.push_back({Pattern::Literal, fold(next(p, end))});
    } else if (c == U'%') {
      if (pat->tokens.empty() || pat->tokens.back().kind != Pattern::Any) pat->tokens.push_back({Pattern::Any, 0});
    } else if (c == U'_') {
      pat->tokens.push_back({Pattern::One, 0});
    } else {
      pat->tokens.push_back({Pattern::Literal, fold(c)});
    }
  }
  const std::vector<Pattern::Token>& tok = pat->tokens;
  if (tok.size() >= 2 && tok.front().kind == Pattern::Any && tok.back().kind == Pattern::Any) {
    pat->contains = std::all_of(tok.begin() + 1, tok.end() - 1,
                                [](const Pattern::Token& t) { return t.kind == Pattern::Literal; });
    for (size_t i = 1; pat->contains && i + 1 < tok.size(); ++i) pat->inner.push_back(tok[i].c);
  }
  return pat;
}

// Whether `len` folded characters, the i-th given by `at(i)`, match `tok`.
template <class At>
bool matchFolded(const std::vector<Pattern::Token>& tok, size_t len, At at) {
  const size_t m = tok.size();
  constexpr size_t kNone = size_t(-1);
  size_t t = 0, k = 0, anyAt = kNone, resumeAt = 0;
  // Greedy, going back only to the last "%", which then takes one character more.
  while (t < len) {
    if (k < m && (tok[k].kind == Pattern::One || (tok[k].kind == Pattern::Literal && tok[k].c == at(t)))) {
      ++k;
      ++t;
    } else if (k < m && tok[k].kind == Pattern::Any) {
      anyAt = k++;
      resumeAt = t;
    } else if (anyAt != kNone) {
      k = anyAt + 1;
      t = ++resumeAt;
    } else {
      return false;
    }
  }
  while (k < m && tok[k].kind == Pattern::Any) ++k;
  return k == m;
}

bool matches(const Pattern& pat, const unsigned char* p, int n) {
  if (pat.matchesNothing) return false;
  // Most descriptions are plain ASCII: matched byte by byte, nothing decoded.
  unsigned char high = 0;
  for (int i = 0; i < n; ++i) high |= p[i];
  if (high < 0x80) {
    if (pat.contains) {
      const size_t m = pat.inner.size();
      for (size_t i = 0; i + m <= size_t(n); ++i) {
        size_t j = 0;
        while (j < m && fold(p[i + j]) == pat.inner[j]) ++j;
        if (j == m) return true;
      }
      return false;
    }
    return matchFolded(pat.tokens, size_t(n), [p](size_t i) { return fold(p[i]); });
  }
  // The text decoded and folded once: the pattern may go over it more than once.
  thread_local std::vector<char32_t> text;
  text.clear();
  for (const unsigned char* end = p + n; p < end;) text.push_back(fold(next(p, end)));
  return matchFolded(pat.tokens, text.size(), [](size_t i) { return text[i]; });
}

// like(pattern, text [, escape]), as SQLite calls it for "text LIKE pattern".
void like(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  char32_t escape = 0;
  if (argc == 3) {
    const unsigned char* e = sqlite3_value_text(argv[2]);
    if (!e) return;
    const unsigned char* end = e + sqlite3_value_bytes(argv[2]);
    const unsigned char* q = e;
    if (q < end) escape = next(q, end);
    if (e == end || q != end) {
      sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
      return;
    }
  }
  const unsigned char* pattern = sqlite3_value_text(argv[0]);
  const int pn = sqlite3_value_bytes(argv[0]);
  const unsigned char* text = sqlite3_value_text(argv[1]);
  const int tn = sqlite3_value_bytes(argv[1]);
  if (!pattern || !text) return;  // NULL, as SQLite's own
  auto* pat = static_cast<const Pattern*>(sqlite3_get_auxdata(ctx, 0));
  if (pat && (pat->escape != escape || pat->source.size() != pn || std::memcmp(pat->source.constData(), pattern, size_t(pn))))
    pat = nullptr;
  if (!pat) {
    std::unique_ptr<Pattern> fresh = compile(pattern, pn, escape);
    const bool match = matches(*fresh, text, tn);
    // Kept while the pattern stays the same (a bound value), for the next rows.
    sqlite3_set_auxdata(ctx, 0, fresh.release(), [](void* x) { delete static_cast<Pattern*>(x); });
    sqlite3_result_int(ctx, match);
    return;
  }
  sqlite3_result_int(ctx, matches(*pat, text, tn));
}

}  // namespace

int registerFolding(sqlite3* h) {
  constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  int rc = sqlite3_create_collation_v2(h, "FOLD", SQLITE_UTF8, nullptr, compareFolded, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_create_function_v2(h, "like", 2, flags, nullptr, like, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_create_function_v2(h, "like", 3, flags, nullptr, like, nullptr, nullptr, nullptr);
  return rc;
}

}  // namespace db
