# Writes a table of texts and its C++ class from the texts' data files, one per language. It serves
# two tables: S, the interface texts, and ReadingTexts, the reading screens' texts.
#
#   cmake -DTEXTS_EN=<texts_en.json> -DTEXTS_ZH=<texts_zh.json> -DHEADER_TEMPLATE=<l10n.h.in>
#         -DOUT_DIR=<dir> [-DCLASS=S -DNAME=l10n] -P generate_texts.cmake
#
# Each data file is one JSON object with two groups of "key": "text" members:
#   "accessors"  texts a screen shows by name: one C++ accessor each (and for S one property);
#   "tableOnly"  texts read only through S.text("key") (S's files only; optional elsewhere).
# For S the English file holds every key. A key the Chinese file lacks reads English in Chinese
# too (on purpose for "AIChat": the chat page title reads "AI Chat" in both languages); a Chinese
# key the English file lacks, or sits in the other group, is an error. Any other table's two files
# hold the same keys: each language is chosen whole, with no other to stand in. Adding a text is
# one line in each file. Texts stand exactly as written, blanks included.
#
# Writes, under OUT_DIR, with <name> as NAME (default l10n) and <data> each data file's name:
#   generated/<name>.h               the class with its accessors (from the template)
#   generated/<name>_accessors.cpp   the accessors' bodies
#   generated/intl/<data>.inc        each language's table entries, in ascending order of the keys
cmake_minimum_required(VERSION 3.25)

foreach(var TEXTS_EN TEXTS_ZH HEADER_TEMPLATE OUT_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "generate_texts.cmake needs -D${var}=...")
  endif()
endforeach()
if(NOT DEFINED CLASS)
  set(CLASS S)
endif()
if(NOT DEFINED NAME)
  set(NAME l10n)
endif()

# C++ keywords a key may spell; their accessor takes a trailing "_" (QML still reads the key).
set(cpp_keywords
  alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t
  char32_t class compl concept const consteval constexpr constinit const_cast continue co_await
  co_return co_yield decltype default delete do double dynamic_cast else enum explicit export
  extern false float for friend goto if inline int long mutable namespace new noexcept not not_eq
  nullptr operator or or_eq private protected public register reinterpret_cast requires return
  short signed sizeof static static_assert static_cast struct switch template this thread_local
  throw true try typedef typeid typename union unsigned using virtual void volatile wchar_t while
  xor xor_eq signals slots emit)

# C++ string literal body for a text.
function(cpp_literal out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Reads one data file: <prefix>_<group>_keys (sorted by character code, capitals first) and
# <prefix>_text_<key> for every key.
function(read_texts prefix file)
  file(READ "${file}" json)
  foreach(group accessors tableOnly)
    string(JSON type ERROR_VARIABLE err TYPE "${json}" ${group})
    if(err AND group STREQUAL "tableOnly" AND NOT CLASS STREQUAL "S")
      set(${prefix}_${group}_keys "" PARENT_SCOPE)
      continue()
    endif()
    if(err OR NOT type STREQUAL "OBJECT")
      message(FATAL_ERROR "${file}: \"${group}\" must be an object of \"key\": \"text\" members")
    endif()
    string(JSON count LENGTH "${json}" ${group})
    set(keys "")
    if(count GREATER 0)
      math(EXPR last "${count} - 1")
      foreach(i RANGE ${last})
        string(JSON key MEMBER "${json}" ${group} ${i})
        if(NOT key MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
          message(FATAL_ERROR "${file}: key \"${key}\" is not a name")
        endif()
        if(DEFINED ${prefix}_text_${key})
          message(FATAL_ERROR "${file}: key \"${key}\" appears twice")
        endif()
        string(JSON type TYPE "${json}" ${group} ${key})
        if(NOT type STREQUAL "STRING")
          message(FATAL_ERROR "${file}: the text of \"${key}\" must be a string")
        endif()
        string(JSON text GET "${json}" ${group} ${key})
        set(${prefix}_text_${key} "${text}")
        set(${prefix}_text_${key} "${text}" PARENT_SCOPE)
        list(APPEND keys ${key})
      endforeach()
    endif()
    list(SORT keys COMPARE STRING)
    set(${prefix}_${group}_keys "${keys}" PARENT_SCOPE)
  endforeach()
endfunction()

read_texts(en "${TEXTS_EN}")
read_texts(zh "${TEXTS_ZH}")

foreach(group accessors tableOnly)
  foreach(key IN LISTS zh_${group}_keys)
    if(NOT key IN_LIST en_${group}_keys)
      message(FATAL_ERROR "${TEXTS_ZH}: key \"${key}\" is not in the \"${group}\" group of ${TEXTS_EN}")
    endif()
  endforeach()
  if(NOT CLASS STREQUAL "S")
    foreach(key IN LISTS en_${group}_keys)
      if(NOT key IN_LIST zh_${group}_keys)
        message(FATAL_ERROR "${TEXTS_ZH}: key \"${key}\" of the \"${group}\" group of ${TEXTS_EN} is missing")
      endif()
    endforeach()
  endif()
endforeach()

# S reads the current language's message table, English standing in; any other table reads the
# instance's own language.
set(PROPERTIES "")
set(ACCESSORS "")
set(accessor_bodies "")
foreach(key IN LISTS en_accessors_keys)
  set(fn ${key})
  if(key IN_LIST cpp_keywords)
    set(fn ${key}_)
  endif()
  string(APPEND PROPERTIES "    Q_PROPERTY(QString ${key} READ ${fn} NOTIFY languageChanged)\n")
  string(APPEND ACCESSORS "    QString ${fn}() const;\n")
  if(CLASS STREQUAL "S")
    cpp_literal(english "${en_text_${key}}")
    string(APPEND accessor_bodies
      "QString S::${fn}() const { return intl::message(QStringLiteral(\"${key}\"), QStringLiteral(\"${english}\")); }\n")
  else()
    string(APPEND accessor_bodies
      "QString ${CLASS}::${fn}() const { return text(QStringLiteral(\"${key}\")); }\n")
  endif()
endforeach()
string(REGEX REPLACE "\n$" "" PROPERTIES "${PROPERTIES}")
string(REGEX REPLACE "\n$" "" ACCESSORS "${ACCESSORS}")

get_filename_component(en_data "${TEXTS_EN}" NAME_WE)
get_filename_component(zh_data "${TEXTS_ZH}" NAME_WE)
string(REGEX REPLACE "_en$" "_*" data_files "${en_data}")
set(banner "// Generated by cmake/generate_texts.cmake from src/generated/intl/${data_files}.json: edit those.\n")

file(READ "${HEADER_TEMPLATE}" header)
string(CONFIGURE "${header}" header @ONLY)
file(WRITE "${OUT_DIR}/generated/${NAME}.h" "${banner}${header}")

set(accessor_includes "")
if(CLASS STREQUAL "S")
  set(accessor_includes "\n#include \"generated/intl/messages_all.h\"\n")
endif()
file(WRITE "${OUT_DIR}/generated/${NAME}_accessors.cpp" "${banner}
#include \"generated/${NAME}.h\"
${accessor_includes}
namespace orv {

${accessor_bodies}
} // namespace orv
")

foreach(lang en zh)
  set(all_keys ${${lang}_accessors_keys} ${${lang}_tableOnly_keys})
  list(SORT all_keys COMPARE STRING)
  set(entries "")
  foreach(key IN LISTS all_keys)
    cpp_literal(text "${${lang}_text_${key}}")
    string(APPEND entries "{u\"${key}\", u\"${text}\"},\n")
  endforeach()
  file(WRITE "${OUT_DIR}/generated/intl/${${lang}_data}.inc" "${banner}${entries}")
endforeach()
