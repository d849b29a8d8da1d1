/* The expression grammar of transform definitions: LALR(1), with the
   precedence table below, a stack of 300 states and no error recovery, so
   the first syntax error ends the parse. */
%code requires {
#include "expression.h"
}

%code {
#include "parse_actions.h"

using namespace formiq;

#define YYINITDEPTH 300
#define YYMAXDEPTH 300

int evxlex(EVXSTYPE* value);
void evxerror(const char*);
}

%define api.pure full
%define api.prefix {evx}
%define api.token.prefix {EVT_}
%define parse.error simple

%union {
  EVNode* node;
  LPSTR text;
  int op;
}

%token OR AND NOT PUT INTO DOTS COLON
%token <text> LITERAL NAME
%token <op> RELOP OTHER
%type <node> expr list

%destructor { EVReleaseExpr($$); } <node>
%destructor { EVLocalFree($$); } <text>

/* Loosest first. The definitions take the lowest precedence, so that their
   own "=" does not make x = a < b a chain of comparisons. */
%precedence DEFINITION
%left OR
%left AND
%precedence NOT
%nonassoc RELOP
%left '+' '-'
%left '*' '/'
%precedence UNARY
%right '^'
%precedence '['

%expect 0

%%

input
  : definitions
  | %empty
  ;

definitions
  : definition
  | definitions definition
  ;

definition
  : NAME RELOP expr %prec DEFINITION
      { if (!DefineVariable($1, $2, $3)) YYABORT; }
  | NAME '(' list ')' RELOP expr %prec DEFINITION
      { if (!DefineFunction($1, $3, $5, $6)) YYABORT; }
  | PUT NAME INTO expr %prec DEFINITION
      { if (!DefineDestination($2, $4)) YYABORT; }
  ;

expr
  : expr '^' expr           { if (!($$ = MakeBinary(EVN_POWER, $1, $3))) YYABORT; }
  | expr '*' expr           { if (!($$ = MakeBinary(EVN_MULTIPLY, $1, $3))) YYABORT; }
  | expr '/' expr           { if (!($$ = MakeBinary(EVN_DIVIDE, $1, $3))) YYABORT; }
  | expr '+' expr           { if (!($$ = MakeBinary(EVN_ADD, $1, $3))) YYABORT; }
  | expr '-' expr           { if (!($$ = MakeBinary(EVN_SUBTRACT, $1, $3))) YYABORT; }
  | expr RELOP expr         { if (!($$ = MakeRelational($2, $1, $3))) YYABORT; }
  | expr AND expr           { if (!($$ = MakeRelational('&', $1, $3))) YYABORT; }
  | expr OR expr            { if (!($$ = MakeRelational('|', $1, $3))) YYABORT; }
  | NOT expr                { if (!($$ = MakeRelational('~', nullptr, $2))) YYABORT; }
  | '-' expr %prec UNARY    { if (!($$ = MakeBinary(EVN_NEGATE, nullptr, $2))) YYABORT; }
  | '+' expr %prec UNARY    { $$ = $2; }
  | expr '[' expr ']'       { if (!($$ = MakeBinary(EVN_INDEX, $1, $3))) YYABORT; }
  | '(' expr ')'            { $$ = $2; $$->kind |= EVN_PARENS; }
  | '{' list '}'            { $$ = $2; $$->kind = EVN_LIST; }
  | NAME                    { if (!($$ = MakeName($1))) YYABORT; }
  | NAME '(' list ')'       { if (!($$ = MakeCall($1, $3))) YYABORT; }
  | LITERAL                 { if (!($$ = MakeLiteral($1))) YYABORT; }
  ;

list
  : expr                    { if (!($$ = MakeListCell($1, nullptr))) YYABORT; }
  | expr ',' list           { if (!($$ = MakeListCell($1, $3))) YYABORT; }
  ;

%%

int formiq::RunParser() { return evxparse() == 0 ? 0 : 1; }

void evxerror(const char*) { SyntaxErrorAtCurrentPosition(); }
